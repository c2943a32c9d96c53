#include "values/field_arrays.h"

#include <optional>

#include "platform/text.h"

namespace {
// Index of the name in `names`, compared ignoring ASCII case; nothing when absent.
std::optional<LONG> IndexOfName(const Variant& names, std::u16string_view name) {
  SAFEARRAY* array = names.Array();
  if (!array) return std::nullopt;
  for (LONG i = safe_array::LowerBound(array), last = safe_array::UpperBound(array); i <= last; ++i) {
    const Variant element = safe_array::GetVariant(array, i);
    if (element.Type() == VT_BSTR && EqualsIgnoringAsciiCase(element.AsString(), name)) return i;
  }
  return std::nullopt;
}

Variant OneElementArray(const Variant& element) {
  SafeArray array = SafeArray::CreateVector(VT_VARIANT, 0, 1);
  array.PutVariant(0, element);
  return Variant::FromArray(std::move(array));
}
}  // namespace

void AddNameValue(FieldArrays& fields, std::u16string_view name, const Variant& value) {
  if (!fields.names.IsArray()) {
    // Replaces both together: empty or the missing-parameter marker become one-element arrays.
    Variant names = OneElementArray(Variant::FromString(name));
    Variant values = OneElementArray(value);
    fields.names = std::move(names);
    fields.values = std::move(values);
    return;
  }
  if (const auto index = IndexOfName(fields.names, name)) {
    safe_array::PutVariant(fields.values.Array(), *index, value);
    return;
  }
  SAFEARRAY* names = fields.names.Array();
  SAFEARRAY* values = fields.values.Array();
  const LONG next = safe_array::UpperBound(names) + 1;
  const ULONG count = static_cast<ULONG>(next - safe_array::LowerBound(names) + 1);
  safe_array::Resize(names, count);
  safe_array::Resize(values, count);
  safe_array::PutVariant(names, next, Variant::FromString(name));
  safe_array::PutVariant(values, next, value);
}

Variant FindNameValue(const FieldArrays& fields, std::u16string_view name) {
  if (const auto index = IndexOfName(fields.names, name)) return safe_array::GetVariant(fields.values.Array(), *index);
  return Variant();
}
