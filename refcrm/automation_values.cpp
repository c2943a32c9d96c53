/*
 * Converts between VARIANTs and database cells in both directions. VariantOf turns a stored cell
 * into a value for the client; CellOf takes a client's value, tries the two array forms first and
 * then the scalar types, and throws ServerError for what it cannot store. A round trip need not
 * keep the type: a date or a variant array is stored as text, a boolean as an integer, and each
 * comes back as such. NameValuePairs checks the shape of both arrays before it reads an element.
 */
#include "refcrm/automation_values.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "base/date_time.h"
#include "base/text.h"
#include "platform/com/safe_array.h"
#include "platform/text.h"
#include "refcrm/journal.h"
#include "refcrm/server_error.h"

namespace refcrm {
namespace {

// VT_ERROR counts whatever its code, so the missing-parameter marker is not told apart from other
// errors.
bool MeansNoValues(const VARIANT& value) {
  return value.vt == VT_EMPTY || value.vt == VT_NULL || value.vt == VT_ERROR;
}

// The type must match exactly, so an array passed by reference (VT_BYREF) does not count. A null
// parray is ruled out before its dimensions are asked for.
bool IsVariantVector(const VARIANT& value) {
  return value.vt == (VT_ARRAY | VT_VARIANT) && value.parray && SafeArrayGetDim(value.parray) == 1;
}

}  // namespace

Variant VariantOf(const Cell& cell) {
  switch (cell.type) {
    case Cell::Type::Null: {
      Variant null;
      null.Receive()->vt = VT_NULL;
      return null;
    }
    case Cell::Type::Integer:
      // 2147483647 still goes out as VT_I4, 2147483648 as a double. Beyond 2^53 a double no longer
      // holds every integer exactly.
      if (cell.integer >= INT32_MIN && cell.integer <= INT32_MAX)
        return Variant::FromInt32(static_cast<LONG>(cell.integer));
      return Variant::FromDouble(static_cast<double>(cell.integer));
    case Cell::Type::Real: return Variant::FromDouble(cell.real);
    case Cell::Type::Text: return Variant::FromString(cell.text);
    case Cell::Type::Blob: {
      SafeArray bytes = SafeArray::CreateVector(VT_UI1, 0, static_cast<ULONG>(cell.blob.size()));
      for (std::size_t i = 0; i < cell.blob.size(); ++i) bytes.PutByte(static_cast<LONG>(i), cell.blob[i]);
      return Variant::FromArray(std::move(bytes));
    }
  }
  return Variant();
}

std::optional<Bytes> BytesOf(const VARIANT& value) {
  if (value.vt != (VT_ARRAY | VT_UI1) || !value.parray || SafeArrayGetDim(value.parray) != 1) return std::nullopt;
  Bytes bytes;
  const SafeArrayView array(value.parray);
  for (LONG i : array.Indices()) bytes.push_back(array.GetByte(i));
  return bytes;
}

std::u16string DatabaseDate(DATE value) {
  const DateTimeParts parts = DecodeDateTime(value);
  char buffer[40];
  // Zero-padded fields, largest unit first: for four-digit years, comparing the texts compares the
  // dates.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", parts.year, parts.month, parts.day,
                parts.hour, parts.minute, parts.second, parts.millisecond);
  return Utf8ToUtf16(buffer);
}

Cell CellOf(const VARIANT& value) {
  // Arrays come first because the switch below knows only scalar types. A variant array is kept as
  // its JSON text.
  if (auto bytes = BytesOf(value)) return Cell::Blob(std::move(*bytes));
  if (IsVariantVector(value)) return Cell::Text(Utf8ToUtf16(json::Value(value)));
  switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_ERROR: return Cell::Null();
    case VT_BSTR:
      // The length comes from the BSTR, so embedded zero characters survive. A null BSTR is stored
      // as the empty text, not as null.
      return Cell::Text(value.bstrVal ? std::u16string(AsU16(value.bstrVal), SysStringLen(value.bstrVal)) : u"");
    case VT_I2: return Cell::Integer(value.iVal);
    case VT_I4: return Cell::Integer(value.lVal);
    case VT_UI1: return Cell::Integer(value.bVal);
    // VARIANT_TRUE is -1 but is stored as 1.
    case VT_BOOL: return Cell::Integer(value.boolVal ? 1 : 0);
    case VT_R8: return Cell::Real(value.dblVal);
    case VT_DATE:
      // An infinite date or NaN has no calendar parts; it leaves the switch and ends in the type
      // mismatch below.
      if (!std::isfinite(value.date)) break;
      return Cell::Text(DatabaseDate(value.date));
    default: break;
  }
  throw ServerError(DISP_E_TYPEMISMATCH,
                    u"Ein Wert vom Typ " + Utf8ToUtf16(json::Value(value)) + u" kann nicht gespeichert werden.");
}

std::vector<std::pair<std::u16string, Variant>> NameValuePairs(const VARIANT& names, const VARIANT& values) {
  std::vector<std::pair<std::u16string, Variant>> pairs;
  // Both must be absent. If only one is, the check below throws.
  if (MeansNoValues(names) && MeansNoValues(values)) return pairs;
  if (!IsVariantVector(names) || !IsVariantVector(values))
    throw ServerError(E_INVALIDARG, u"Namen und Werte müssen Variant-Arrays sein.");
  const SafeArrayView nameArray(names.parray), valueArray(values.parray);
  const SafeArrayIndices nameIndices = nameArray.Indices();
  const SafeArrayIndices valueIndices = valueArray.Indices();
  if (nameIndices.size() != valueIndices.size())
    throw ServerError(E_INVALIDARG, u"Namen und Werte sind nicht gleich viele.");
  // Pairs go by position, not by index, so the lower bounds may differ: with names from 0 and
  // values from 1, name 0 gets value 1.
  for (ULONG i = 0; i < nameIndices.size(); ++i) {
    Variant name = nameArray.GetVariant(nameIndices[i]);
    if (name.Type() != VT_BSTR) throw ServerError(E_INVALIDARG, u"Ein Feldname ist kein Text.");
    const BSTR text = name.Get().bstrVal;
    pairs.emplace_back(text ? std::u16string(AsU16(text), SysStringLen(text)) : u"",
                       valueArray.GetVariant(valueIndices[i]));
  }
  return pairs;
}

}  // namespace refcrm
