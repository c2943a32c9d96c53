#include "values/field_arrays.h"

#include <algorithm>
#include <cstdint>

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

namespace {

// FNV-1a over the ASCII-lower-case characters.
std::size_t HashIgnoringAsciiCase(std::u16string_view text) {
  std::uint64_t hash = 14695981039346656037u;
  for (char16_t c : text) hash = (hash ^ AsciiToLower(c)) * 1099511628211u;
  return static_cast<std::size_t>(hash);
}

}  // namespace

std::size_t FieldArrays::SlotOf(std::u16string_view name) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = HashIgnoringAsciiCase(name) & mask;; slot = (slot + 1) & mask) {
    const std::size_t entry = slots_[slot];
    if (entry == 0 || EqualsIgnoringAsciiCase(names_[entry - 1], name)) return slot;
  }
}

void FieldArrays::Append(std::u16string_view name, Variant value) {
  if (2 * (names_.size() + 1) > slots_.size()) {
    slots_.assign(std::max<std::size_t>(16, 2 * slots_.size()), 0);
    names_.reserve(slots_.size() / 2);
    values_.reserve(slots_.size() / 2);
    for (std::size_t i = 0; i < names_.size(); ++i) slots_[SlotOf(names_[i])] = i + 1;
  }
  names_.emplace_back(name);
  values_.push_back(std::move(value));
  slots_[SlotOf(names_.back())] = names_.size();
}

void AddNameValue(FieldArrays& fields, std::u16string_view name, Variant value) {
  fields.arraysCurrent_ = false;
  if (!fields.slots_.empty()) {
    if (const std::size_t entry = fields.slots_[fields.SlotOf(name)]; entry != 0) {
      fields.values_[entry - 1] = std::move(value);
      return;
    }
  }
  fields.Append(name, std::move(value));
}

Variant FindNameValue(const FieldArrays& fields, std::u16string_view name) {
  if (fields.slots_.empty()) return Variant();
  const std::size_t entry = fields.slots_[fields.SlotOf(name)];
  return entry == 0 ? Variant() : fields.values_[entry - 1];
}
