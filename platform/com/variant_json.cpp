/*
 * Renders VARIANTs as JSON objects that carry the type name under vt and, where there is one, the
 * value under v. Value dispatches on the type and hands arrays to Array, which locks the data and
 * writes bytes as hex or passes each cell to Element. Element calls Value again, so nested
 * variants recurse as deep as the data goes. Types without a case are shown by their code in hex
 * instead of failing.
 */
#include "platform/com/variant_json.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "base/date_time.h"
#include "base/hex.h"
#include "base/number_text.h"
#include "base/text.h"
#include "platform/com/safe_array.h"
#include "platform/text.h"

namespace json {
namespace {

// The value is inserted as it stands, so it must already be valid JSON, quotes included. I4 with 5
// gives {"vt":"I4","v":5}; an empty value leaves v out.
std::string Tagged(std::string_view vt, std::string_view value) {
  std::string out = "{\"vt\":\"";
  out += vt;
  out += "\"";
  if (!value.empty()) {
    out += ",\"v\":";
    out += value;
  }
  out += "}";
  return out;
}

// Ten characters and the terminator fit the buffer; code 8 becomes 0x00000008.
std::string HexCode(std::uint32_t code) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(code));
  return buffer;
}

// Returns the bare name or number; Value puts the quotes around it.
std::string ErrorName(SCODE code) {
  switch (code) {
    case DISP_E_PARAMNOTFOUND: return "DISP_E_PARAMNOTFOUND";
    case DISP_E_TYPEMISMATCH: return "DISP_E_TYPEMISMATCH";
    case E_FAIL: return "E_FAIL";
    default: return HexCode(static_cast<std::uint32_t>(code));
  }
}

// An empty result tells Array to use the hexadecimal code instead. The names match the tags Value
// writes, so both need changing together.
std::string_view ElementName(VARTYPE vt) {
  switch (vt) {
    case VT_I2: return "I2";
    case VT_I4: return "I4";
    case VT_R8: return "R8";
    case VT_DATE: return "DATE";
    case VT_BSTR: return "BSTR";
    case VT_ERROR: return "ERROR";
    case VT_BOOL: return "BOOL";
    case VT_VARIANT: return "VARIANT";
    case VT_UNKNOWN: return "UNKNOWN";
    case VT_UI1: return "UI1";
    default: return {};
  }
}

// The value of one array element of type `vt` stored at `cell`, rendered as a whole value.
std::string Element(VARTYPE vt, const void* cell) {
  // This temporary only borrows a BSTR or interface pointer from the cell. It must not be cleared,
  // since the array still owns them.
  VARIANT value{};
  value.vt = vt;
  switch (vt) {
    // The cell is itself a VARIANT, so it is rendered in place without the temporary.
    case VT_VARIANT: return Value(*static_cast<const VARIANT*>(cell));
    case VT_I2: value.iVal = *static_cast<const SHORT*>(cell); break;
    case VT_I4: value.lVal = *static_cast<const LONG*>(cell); break;
    case VT_R8: value.dblVal = *static_cast<const double*>(cell); break;
    case VT_DATE: value.date = *static_cast<const DATE*>(cell); break;
    case VT_BSTR: value.bstrVal = *static_cast<const BSTR*>(cell); break;
    case VT_ERROR: value.scode = *static_cast<const SCODE*>(cell); break;
    case VT_BOOL: value.boolVal = *static_cast<const VARIANT_BOOL*>(cell); break;
    case VT_UI1: value.bVal = *static_cast<const BYTE*>(cell); break;
    case VT_UNKNOWN: value.punkVal = *static_cast<IUnknown* const*>(cell); break;
    default: return Tagged(HexCode(vt), {});
  }
  return Value(value);
}

std::string Array(VARTYPE vt, SAFEARRAY* array) {
  // VT_ARRAY | VT_I4 leaves VT_I4, which makes the tag I4[].
  VARTYPE element = vt & ~VT_ARRAY;
  const std::string_view name = ElementName(element);
  const std::string tag = (name.empty() ? HexCode(element) : std::string(name)) + "[]";
  if (!array) return Tagged(tag, "null");
  // The view reads the bounds of the first dimension only, so its count would not cover an array
  // with more; the number of dimensions is reported instead.
  if (SafeArrayGetDim(array) != 1)
    return Tagged(tag, String(u"dimensions: " + Utf8ToUtf16(std::to_string(SafeArrayGetDim(array)))));
  const SafeArrayView view(array);
  const ULONG count = view.Count();
  const auto size = SafeArrayGetElemsize(array);
  // Held until the function returns, so the data pointer stays valid through the nested calls and
  // the lock is also released if one of them throws.
  const SafeArrayDataLock access = view.AccessData();
  if (!access) return Tagged(tag, "null");
  const void* data = access.Get();
  std::string out;
  // Bytes are joined into one hex string, high half first: 0x0A and 0xFF give "0AFF".
  if (element == VT_UI1) {
    out = "\"";
    for (ULONG i = 0; i < count; ++i) {
      const BYTE b = static_cast<const BYTE*>(data)[i];
      out += static_cast<char>(kUpperHexDigits[b >> 4]);
      out += static_cast<char>(kUpperHexDigits[b & 15]);
    }
    out += "\"";
  } else {
    out = "[";
    for (ULONG i = 0; i < count; ++i) {
      if (i) out += ",";
      // Cells lie `size` bytes apart. Widening the index first keeps the product from wrapping at
      // 32 bits on 64-bit targets.
      out += Element(element, static_cast<const char*>(data) + static_cast<std::size_t>(i) * size);
    }
    out += "]";
  }
  return Tagged(tag, out);
}

}  // namespace

// Returns the text with its surrounding quotes. Escaping works on UTF-8 bytes: those of a
// multi-byte character are all 0x80 or above, so they match no case and pass through unchanged.
std::string String(std::u16string_view text) {
  const std::string utf8 = Utf16ToUtf8(text);
  std::string out;
  out.reserve(utf8.size() + 2);
  out += '"';
  for (const char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
          out += buffer;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

// JSON has no literals for NaN and the infinities, so they are written as strings.
std::string Number(double value) {
  if (std::isnan(value)) return "\"NaN\"";
  if (std::isinf(value)) return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  return ShortestDecimal(value);
}

std::string Date(DATE value) {
  // NaN and the infinities have no calendar date, so they take the string form Number gives them.
  if (!std::isfinite(value)) return Number(value);
  const DateTimeParts parts = DecodeDateTime(value);
  char buffer[48];
  // The quotes are part of the format, and no time zone is added. A millisecond value of 7 is
  // padded to .007.
  std::snprintf(buffer, sizeof buffer, "\"%04d-%02d-%02dT%02d:%02d:%02d.%03d\"", parts.year, parts.month, parts.day,
                parts.hour, parts.minute, parts.second, parts.millisecond);
  return buffer;
}

std::string Text(BSTR text) {
  // A null BSTR comes out as empty text, the same as a BSTR of length 0. The stored length keeps
  // inner null characters, which String escapes.
  return Tagged("BSTR", String(text ? std::u16string_view(AsU16(text), SysStringLen(text)) : std::u16string_view()));
}

std::string Int(LONG value) {
  return Tagged("I4", std::to_string(value));
}

std::string Bool(VARIANT_BOOL value) {
  // Only VARIANT_TRUE (-1) is true to automation; any other non-zero value is shown as the number it is.
  if (value == VARIANT_TRUE) return Tagged("BOOL", "true");
  if (value == VARIANT_FALSE) return Tagged("BOOL", "false");
  // A value of 1 is shown as 1 here, while Variant::AsBool reads it as true.
  return Tagged("BOOL", std::to_string(value));
}

std::string Value(const VARIANT& value) {
  // Tested before VT_ARRAY because both flags can be set together, and the union then holds a
  // pointer to the array pointer, not the array. The reference is not followed; VT_BYREF | VT_I4
  // shows as 0x00004003.
  if (value.vt & VT_BYREF) return Tagged("BYREF", String(Utf8ToUtf16(HexCode(value.vt))));
  if (value.vt & VT_ARRAY) return Array(value.vt, value.parray);
  switch (value.vt) {
    case VT_EMPTY: return Tagged("EMPTY", {});
    case VT_NULL: return Tagged("NULL", {});
    case VT_I2: return Tagged("I2", std::to_string(value.iVal));
    case VT_I4: return Int(value.lVal);
    case VT_R8: return Tagged("R8", Number(value.dblVal));
    case VT_DATE: return Tagged("DATE", Date(value.date));
    case VT_BSTR: return Text(value.bstrVal);
    // ErrorName yields only letters, digits and underscores, so plain quotes do without String's
    // escaping.
    case VT_ERROR: return Tagged("ERROR", std::string(1, '"').append(ErrorName(value.scode)).append(1, '"'));
    case VT_BOOL: return Bool(value.boolVal);
    // The byte is promoted to an integer, so 65 is written as 65 and not as a letter.
    case VT_UI1: return Tagged("UI1", std::to_string(value.bVal));
    // Shows only whether a reference is held; the object is not called.
    case VT_UNKNOWN: return Tagged("UNKNOWN", value.punkVal ? "\"object\"" : "null");
    default: return Tagged(HexCode(value.vt), {});
  }
}

}  // namespace json
