/*
 * Turns values the CRM returned into text, and quotes or checks text meant for SQL statements. The
 * functions share no state: VariantToText decides by the variant's type tag, the other two go
 * through their text character by character.
 */
#include <cstdio>

#include "base/error.h"
#include "base/text.h"
#include "crm/crm_client.h"
#include "platform/com/bstr.h"
#include "platform/text.h"

std::u16string VariantToText(const Variant& value) {
  const VARIANT& v = value.Get();
  switch (v.vt) {
    case VT_EMPTY:
      // An empty variant gives an empty text, whereas VT_NULL below throws.
      return {};
    case VT_BSTR:
      // The length comes from SysStringLen, so a null character inside the string does not cut it
      // short.
      return v.bstrVal ? std::u16string(AsU16(v.bstrVal), SysStringLen(v.bstrVal)) : std::u16string();
    case VT_I4:
      return Utf8ToUtf16(std::to_string(v.lVal));
    case VT_I2:
      return Utf8ToUtf16(std::to_string(v.iVal));
    case VT_UI1:
      return Utf8ToUtf16(std::to_string(v.bVal));
    case VT_BOOL:
      return v.boolVal ? u"True" : u"False";
    case VT_NULL:
      throw EVariantError(u"Variante des Typs (Null) konnte nicht in Typ (OleStr) konvertiert werden");
    default:
      // The type tag has 16 bits, so at most five digits and the terminator have to fit.
      char type[16];
      std::snprintf(type, sizeof type, "%u", static_cast<unsigned>(v.vt));
      throw EVariantError(u"Variante des Typs (" + Utf8ToUtf16(type) +
                          u") konnte nicht in Typ (OleStr) konvertiert werden");
  }
}

std::u16string SqlStringLiteral(std::u16string_view text) {
  std::u16string literal = u"'";
  for (char16_t c : text) {
    // O'Brien becomes 'O''Brien'.
    if (c == u'\'') literal += u'\'';
    literal += c;
  }
  return literal + u"'";
}

bool IsSqlIdentifier(std::u16string_view text) {
  auto isPart = [](std::u16string_view part) {
    if (part.empty() || (part[0] >= u'0' && part[0] <= u'9')) return false;
    for (char16_t c : part)
      if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'))
        return false;
    return true;
  };
  auto dot = text.find(u'.');
  if (dot == std::u16string_view::npos) return isPart(text);
  return isPart(text.substr(0, dot)) && isPart(text.substr(dot + 1));
}
