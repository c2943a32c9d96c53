/*
 * Picks the text form from the variant's type tag; null and any type without its own case throw
 * EVariantError.
 */
#include "values/variant_text.h"

#include <cstdio>

#include "base/error.h"
#include "base/text.h"
#include "platform/text.h"

std::u16string VariantToText(const Variant& value) {
  const VARIANT& v = value.Get();
  switch (v.vt) {
    case VT_EMPTY: return {};
    // SysStringLen supplies the length, so embedded null characters survive; a null BSTR counts as
    // empty text.
    case VT_BSTR: return v.bstrVal ? std::u16string(AsU16(v.bstrVal), SysStringLen(v.bstrVal)) : std::u16string();
    case VT_I4: return Utf8ToUtf16(std::to_string(v.lVal));
    case VT_I2: return Utf8ToUtf16(std::to_string(v.iVal));
    case VT_UI1: return Utf8ToUtf16(std::to_string(v.bVal));
    case VT_BOOL: return v.boolVal ? u"True" : u"False";
    case VT_NULL: throw EVariantError(u"Variante des Typs (Null) konnte nicht in Typ (OleStr) konvertiert werden");
    default:
      // A VARTYPE has 16 bits, so at most five digits: a byte array (VT_ARRAY | VT_UI1) reports
      // 8209.
      char type[16];
      std::snprintf(type, sizeof type, "%u", static_cast<unsigned>(v.vt));
      throw EVariantError(u"Variante des Typs (" + Utf8ToUtf16(type) +
                          u") konnte nicht in Typ (OleStr) konvertiert werden");
  }
}
