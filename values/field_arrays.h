// The parallel name/value arrays the CRM takes for the fields of a record.
#pragma once

#include <string_view>

#include "platform/com/variant.h"

// Either both members are non-arrays (empty, or the missing-parameter marker), or both are
// one-dimensional VT_VARIANT arrays with the same bounds; names are VT_BSTR, unique ignoring ASCII case,
// and keep the letter case of their first use.
struct FieldArrays {
  Variant names;
  Variant values;
};

// Replaces the value of an existing name (compared ignoring ASCII case), or appends name and value.
void AddNameValue(FieldArrays& fields, std::u16string_view name, const Variant& value);
// A copy of the value stored for the name; the empty value when there is none.
Variant FindNameValue(const FieldArrays& fields, std::u16string_view name);
