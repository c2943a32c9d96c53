#include "values/field_arrays.h"

#include "base/text.h"

FieldArrays FieldArrays::MissingParameter() {
  FieldArrays fields;
  fields.none_ = Variant::MissingParameter();
  return fields;
}

const Variant& FieldArrays::Names() const {
  MakeArrays();
  return namesArray_;
}

const Variant& FieldArrays::Values() const {
  MakeArrays();
  return valuesArray_;
}

void FieldArrays::MakeArrays() const {
  if (arraysCurrent_) return;
  if (names_.empty()) {
    namesArray_ = none_;
    valuesArray_ = none_;
  } else {
    const ULONG count = static_cast<ULONG>(names_.size());
    SafeArray names = SafeArray::CreateVector(VT_VARIANT, 0, count);
    SafeArray values = SafeArray::CreateVector(VT_VARIANT, 0, count);
    for (ULONG i = 0; i < count; ++i) {
      names.PutVariant(static_cast<LONG>(i), Variant::FromString(names_[i]));
      values.PutVariant(static_cast<LONG>(i), values_[i]);
    }
    namesArray_ = Variant::FromArray(std::move(names));
    valuesArray_ = Variant::FromArray(std::move(values));
  }
  arraysCurrent_ = true;
}

void AddNameValue(FieldArrays& fields, std::u16string_view name, const Variant& value) {
  fields.arraysCurrent_ = false;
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
