/*
 * Collects name/value pairs and turns them into two parallel automation arrays on request.
 * AddNameValue marks the arrays stale, then PositionOf decides between replacing a value and
 * Append; Names and Values rebuild both arrays through MakeArrays if they are stale. PositionOf
 * and Append share the hash index, which stays empty for the first 16 names.
 */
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
  if (entries_.empty()) {
    namesArray_ = none_;
    valuesArray_ = none_;
  } else {
    const ULONG count = static_cast<ULONG>(entries_.size());
    namesArray_ =
        Variant::FromArray(SafeArray::VariantVector(count, [&](ULONG i) { return Variant::FromString(NameAt(i)); }));
    valuesArray_ = Variant::FromArray(SafeArray::VariantVector(count, [&](ULONG i) { return entries_[i].value; }));
  }
  // Set last, so an exception while building leaves the arrays stale and the next call makes them
  // again.
  arraysCurrent_ = true;
}

namespace {

// Up to this many names a linear scan, mostly length comparisons, is cheaper than hashing.
constexpr std::size_t kFewNames = 16;
// Reserved by the first name, so that a typical record's names and entries take one allocation each.
constexpr std::size_t kFirstNamesCharacters = 8 * kFewNames;

// FNV-1a over the ASCII-lower-case characters.
std::size_t HashIgnoringAsciiCase(std::u16string_view text) {
  std::uint64_t hash = 14695981039346656037u;
  for (char16_t c : text) hash = (hash ^ AsciiToLower(c)) * 1099511628211u;
  return static_cast<std::size_t>(hash);
}

}  // namespace

std::size_t FieldArrays::PositionOf(std::u16string_view name) const {
  if (!slots_.empty()) {
    const std::size_t entry = slots_[SlotOf(name)];
    // A free slot means the name is absent, reported as the entry count, just as the scan below
    // does.
    return entry == 0 ? entries_.size() : entry - 1;
  }
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].nameLength == name.size() && EqualsIgnoringAsciiCase(NameAt(i), name)) return i;
  return entries_.size();
}

std::size_t FieldArrays::SlotOf(std::u16string_view name) const {
  const std::size_t mask = slots_.size() - 1;
  // Masking wraps the probe past the last slot to 0. The loop ends only at a match or a free slot,
  // so the table must never be full.
  for (std::size_t slot = HashIgnoringAsciiCase(name) & mask;; slot = (slot + 1) & mask) {
    const std::size_t entry = slots_[slot];
    if (entry == 0 || EqualsIgnoringAsciiCase(NameAt(entry - 1), name)) return slot;
  }
}

void FieldArrays::Append(std::u16string_view name, Variant value) {
  if (entries_.empty()) {
    entries_.reserve(kFewNames);
    names_.reserve(kFirstNamesCharacters);
  }
  const bool indexed = entries_.size() >= kFewNames;
  // The 17th name builds the index with 64 slots. The 33rd needs 2 * 33 = 66, more than 64, so the
  // table doubles to 128 and every earlier name is placed again.
  if (indexed && 2 * (entries_.size() + 1) > slots_.size()) {
    slots_.assign(std::max<std::size_t>(4 * kFewNames, 2 * slots_.size()), 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) slots_[SlotOf(NameAt(i))] = i + 1;
  }
  // The start offset is the buffer's length before the name is appended, so this must precede the
  // append.
  entries_.push_back({names_.size(), name.size(), std::move(value)});
  names_.append(name);
  // The stored copy, not the argument: that may have pointed into names_ before it grew.
  if (indexed) slots_[SlotOf(NameAt(entries_.size() - 1))] = entries_.size();
}

void AddNameValue(FieldArrays& fields, std::u16string_view name, Variant value) {
  fields.arraysCurrent_ = false;
  const std::size_t position = fields.PositionOf(name);
  if (position < fields.Count())
    fields.entries_[position].value = std::move(value);
  else
    fields.Append(name, std::move(value));
}

Variant FindNameValue(const FieldArrays& fields, std::u16string_view name) {
  const std::size_t position = fields.PositionOf(name);
  return position < fields.Count() ? fields.entries_[position].value : Variant();
}
