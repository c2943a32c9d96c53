// The parallel name/value arrays the CRM takes for the fields of a record.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/variant.h"

// Names are unique ignoring ASCII case and keep the letter case of their first use; each value is kept in
// the form in which it was added. The pairs are collected in vectors with a hash index by name, so adding
// n fields costs O(n); the automation arrays are made when they are first asked for after a change.
class FieldArrays {
 public:
  // No fields yet: Names() and Values() give the empty value.
  FieldArrays() = default;
  // No fields yet: Names() and Values() give the missing-parameter marker.
  static FieldArrays MissingParameter();

  // Both non-arrays while there is no field (the empty value or the marker); else two VT_VARIANT arrays
  // with bounds 0 .. Count() - 1, names as VT_BSTR. Valid until the next AddNameValue.
  const Variant& Names() const;
  const Variant& Values() const;

  std::size_t Count() const { return names_.size(); }
  const std::u16string& NameAt(std::size_t i) const { return names_[i]; }
  const Variant& ValueAt(std::size_t i) const { return values_[i]; }

 private:
  friend void AddNameValue(FieldArrays& fields, std::u16string_view name, Variant value);
  friend Variant FindNameValue(const FieldArrays& fields, std::u16string_view name);

  void MakeArrays() const;
  // The slot that holds the name's position, or the free slot where it would go; slots_ must not be empty.
  std::size_t SlotOf(std::u16string_view name) const;
  // Appends a name not there yet, growing the index (and the vectors with it) when it would be more than
  // half full.
  void Append(std::u16string_view name, Variant value);

  Variant none_;  // what both arrays are while there is no field
  std::vector<std::u16string> names_;
  std::vector<Variant> values_;
  // Open addressing over the names, hashed ignoring ASCII case: position + 1 in each used slot, 0 in a free
  // one; a power of two slots, at least twice the fields. No allocation per field.
  std::vector<std::size_t> slots_;
  // The automation arrays, made from the vectors on demand.
  mutable bool arraysCurrent_ = false;
  mutable Variant namesArray_, valuesArray_;
};

// Replaces the value of an existing name (compared ignoring ASCII case), or appends name and value.
void AddNameValue(FieldArrays& fields, std::u16string_view name, Variant value);
// A copy of the value stored for the name; the empty value when there is none.
Variant FindNameValue(const FieldArrays& fields, std::u16string_view name);
