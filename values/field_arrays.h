// The parallel name/value arrays the CRM takes for the fields of a record.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/variant.h"

// Names are unique ignoring ASCII case and keep the letter case of their first use; each value is kept in
// the form in which it was added. The names' characters share one buffer and the values one vector, so a
// typical record costs two allocations; names are found by a linear scan while they are few, through a
// hash index beyond that, so adding n fields costs O(n). The automation arrays are made when they are
// first asked for after a change.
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

  std::size_t Count() const { return entries_.size(); }
  // Valid until the next AddNameValue.
  std::u16string_view NameAt(std::size_t i) const {
    return std::u16string_view(names_.data() + entries_[i].nameStart, entries_[i].nameLength);
  }
  const Variant& ValueAt(std::size_t i) const { return entries_[i].value; }

 private:
  friend void AddNameValue(FieldArrays& fields, std::u16string_view name, Variant value);
  friend Variant FindNameValue(const FieldArrays& fields, std::u16string_view name);

  struct Entry {
    std::size_t nameStart;  // in names_
    std::size_t nameLength;
    Variant value;
  };

  void MakeArrays() const;
  // The position of the name, or Count() when it is not there.
  std::size_t PositionOf(std::u16string_view name) const;
  // The slot that holds the name's position, or the free slot where it would go; slots_ must not be empty.
  std::size_t SlotOf(std::u16string_view name) const;
  // Appends a name not there yet; the index is built when the names stop being few and grown when it
  // would be more than half full.
  void Append(std::u16string_view name, Variant value);

  Variant none_;          // what both arrays are while there is no field
  std::u16string names_;  // the names' characters, one after the other
  std::vector<Entry> entries_;
  // Open addressing over the names, hashed ignoring ASCII case: position + 1 in each used slot, 0 in a free
  // one; a power of two slots, at least twice the fields. Empty while a linear scan is cheaper.
  std::vector<std::size_t> slots_;
  // The automation arrays, made from the entries on demand.
  mutable bool arraysCurrent_ = false;
  mutable Variant namesArray_, valuesArray_;
};

// Replaces the value of an existing name (compared ignoring ASCII case), or appends name and value.
void AddNameValue(FieldArrays& fields, std::u16string_view name, Variant value);
// A copy of the value stored for the name; the empty value when there is none.
Variant FindNameValue(const FieldArrays& fields, std::u16string_view name);
