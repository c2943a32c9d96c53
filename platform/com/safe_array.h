// Owning wrapper for a one-dimensional SAFEARRAY.
#pragma once

#include <cstddef>
#include <utility>

#include "platform/com/Com.h"

class Variant;

// The indices of a one-dimensional array from its lower to its upper bound, for a range-based for:
//   for (LONG i : safe_array::Indices(array)) ...
// Counted by elements in unsigned arithmetic, so an upper bound of LONG_MAX does not overflow the step
// and an empty array whose lower bound is LONG_MIN (its upper bound wraps to LONG_MAX) has no index.
class SafeArrayIndices {
 public:
  class Iterator {
   public:
    Iterator(LONG lower, ULONG offset) : lower_(lower), offset_(offset) {}
    LONG operator*() const { return static_cast<LONG>(static_cast<ULONG>(lower_) + offset_); }
    Iterator& operator++() {
      ++offset_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return offset_ == other.offset_; }

   private:
    LONG lower_;
    ULONG offset_;
  };

  SafeArrayIndices(LONG lower, ULONG count) : lower_(lower), count_(count) {}
  Iterator begin() const { return {lower_, 0}; }
  Iterator end() const { return {lower_, count_}; }
  ULONG size() const { return count_; }
  // The index of the element `offset` places after the lower bound (offset < size()).
  LONG operator[](ULONG offset) const { return *Iterator(lower_, offset); }

 private:
  LONG lower_;
  ULONG count_;
};

class SafeArray {
 public:
  SafeArray() = default;
  SafeArray(const SafeArray&) = delete;
  SafeArray& operator=(const SafeArray&) = delete;
  SafeArray(SafeArray&& other) noexcept : array_(std::exchange(other.array_, nullptr)) {}
  SafeArray& operator=(SafeArray&& other) noexcept {
    if (this != &other) {
      Reset();
      array_ = std::exchange(other.array_, nullptr);
    }
    return *this;
  }
  ~SafeArray() { Reset(); }

  // A vector of `count` elements of type `vt` (VT_VARIANT or VT_UI1 here) with bounds lower .. lower+count-1.
  static SafeArray CreateVector(VARTYPE vt, LONG lowerBound, ULONG count);
  static SafeArray Adopt(SAFEARRAY* array) {
    SafeArray result;
    result.array_ = array;
    return result;
  }
  // A deep copy of an array someone else owns.
  static SafeArray CopyOf(SAFEARRAY* array);

  SAFEARRAY* Get() const { return array_; }
  explicit operator bool() const { return array_ != nullptr; }
  void Reset();
  [[nodiscard]] SAFEARRAY* Release() { return std::exchange(array_, nullptr); }

  VARTYPE ElementType() const;
  LONG LowerBound() const;
  LONG UpperBound() const;
  std::size_t Count() const;
  // Grows or shrinks the array to `count` elements, keeping its lower bound.
  void Resize(ULONG count);

  // Element access by bound-relative index (as the API counts), for VT_VARIANT arrays.
  Variant GetVariant(LONG index) const;
  void PutVariant(LONG index, const Variant& value);
  // Element access for VT_UI1 arrays.
  BYTE GetByte(LONG index) const;
  void PutByte(LONG index, BYTE value);

 private:
  SAFEARRAY* array_ = nullptr;
};

// Borrowed-array queries for arrays held inside a VARIANT (no ownership taken).
namespace safe_array {
LONG LowerBound(SAFEARRAY* array);
LONG UpperBound(SAFEARRAY* array);
VARTYPE ElementType(SAFEARRAY* array);
// The number of elements, and their indices from the lower to the upper bound.
ULONG ElementCount(SAFEARRAY* array);
SafeArrayIndices Indices(SAFEARRAY* array);
Variant GetVariant(SAFEARRAY* array, LONG index);
BYTE GetByte(SAFEARRAY* array, LONG index);
void PutVariant(SAFEARRAY* array, LONG index, const Variant& value);
// Grows or shrinks to `count` elements, keeping the lower bound; removed elements are cleared.
void Resize(SAFEARRAY* array, ULONG count);

// The elements of a borrowed array, locked for direct access for as long as this lives; empty when the
// array cannot be accessed.
class ScopedData {
 public:
  explicit ScopedData(SAFEARRAY* array) {
    if (array != nullptr && SUCCEEDED(SafeArrayAccessData(array, &data_))) array_ = array;
  }
  ~ScopedData() {
    if (array_ != nullptr) SafeArrayUnaccessData(array_);
  }
  ScopedData(const ScopedData&) = delete;
  ScopedData& operator=(const ScopedData&) = delete;

  explicit operator bool() const { return array_ != nullptr; }
  const void* Get() const { return data_; }

 private:
  SAFEARRAY* array_ = nullptr;
  void* data_ = nullptr;
};
}  // namespace safe_array
