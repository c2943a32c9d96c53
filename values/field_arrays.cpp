#include "values/field_arrays.h"

#include "platform/text.h"

namespace {

template <typename Element>
Variant ToArray(const std::vector<Element>& elements, Variant (*convert)(const Element&)) {
  SafeArray array = SafeArray::CreateVector(VT_VARIANT, 0, static_cast<ULONG>(elements.size()));
  for (std::size_t i = 0; i < elements.size(); ++i) array.PutVariant(static_cast<LONG>(i), convert(elements[i]));
  return Variant::FromArray(std::move(array));
}

}  // namespace

FieldArrays FieldArrays::MissingParameter() {
  FieldArrays fields;
  fields.none_ = Variant::MissingParameter();
  return fields;
}

Variant FieldArrays::Names() const {
  if (names_.empty()) return none_;
  return ToArray<std::u16string>(names_, [](const std::u16string& name) { return Variant::FromString(name); });
}

Variant FieldArrays::Values() const {
  if (values_.empty()) return none_;
  return ToArray<Variant>(values_, [](const Variant& value) { return value; });
}

void AddNameValue(FieldArrays& fields, std::u16string_view name, const Variant& value) {
  std::u16string key = AsciiLower(name);
  if (const auto entry = fields.index_.find(key); entry != fields.index_.end()) {
    fields.values_[entry->second] = value;
    return;
  }
  fields.names_.emplace_back(name);
  fields.values_.push_back(value);
  fields.index_.emplace(std::move(key), fields.names_.size() - 1);
}

Variant FindNameValue(const FieldArrays& fields, std::u16string_view name) {
  const auto entry = fields.index_.find(AsciiLower(name));
  return entry == fields.index_.end() ? Variant() : fields.values_[entry->second];
}
