// One-dimensional SAFEARRAYs: SafeArrayView reads and writes an array someone else owns (one inside a
// VARIANT, say); SafeArray is that view plus ownership, so both share one API.
#pragma once

#include <cstddef>
#include <utility>

#include "platform/com/Com.h"
#include "platform/com/hresult.h"

class Variant;

// The indices of a one-dimensional array from its lower to its upper bound, for a range-based for:
//   for (LONG i : SafeArrayView(array).Indices()) ...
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

// The elements of an array, locked for direct access for as long as this lives; empty when the array
// cannot be accessed (null, or the API refuses).
class SafeArrayDataLock {
 public:
  explicit SafeArrayDataLock(SAFEARRAY* array) {
    if (array != nullptr && SUCCEEDED(SafeArrayAccessData(array, &data_))) array_ = array;
  }
  ~SafeArrayDataLock() {
    if (array_ != nullptr) SafeArrayUnaccessData(array_);
  }
  SafeArrayDataLock(const SafeArrayDataLock&) = delete;
  SafeArrayDataLock& operator=(const SafeArrayDataLock&) = delete;

  explicit operator bool() const { return array_ != nullptr; }
  void* Get() const { return data_; }

 private:
  SAFEARRAY* array_ = nullptr;
  void* data_ = nullptr;
};

// A borrowed one-dimensional array; it takes no ownership. Failures of the API are thrown (ThrowIfFailed).
class SafeArrayView {
 public:
  explicit SafeArrayView(SAFEARRAY* array) : array_(array) {}
  SafeArrayView(const SafeArrayView&) = default;
  SafeArrayView& operator=(const SafeArrayView&) = default;

  SAFEARRAY* Get() const { return array_; }
  explicit operator bool() const { return array_ != nullptr; }

  VARTYPE ElementType() const;
  LONG LowerBound() const;
  LONG UpperBound() const;
  // The number of elements, and their indices from the lower to the upper bound.
  ULONG Count() const;
  SafeArrayIndices Indices() const;

  // Element access by bound-relative index (as the API counts), for VT_VARIANT arrays.
  Variant GetVariant(LONG index) const;
  void PutVariant(LONG index, const Variant& value) const;
  // Element access for VT_UI1 arrays.
  BYTE GetByte(LONG index) const;
  void PutByte(LONG index, BYTE value) const;
  // Grows or shrinks to `count` elements, keeping the lower bound; removed elements are cleared.
  void Resize(ULONG count) const;

  // The elements for direct access, locked until the result goes:
  //   if (const auto data = view.AccessData()) Use(static_cast<const BYTE*>(data.Get()), view.Count());
  SafeArrayDataLock AccessData() const { return SafeArrayDataLock(array_); }

 protected:
  SafeArrayView() = default;

  SAFEARRAY* array_ = nullptr;
};

class SafeArray : public SafeArrayView {
 public:
  SafeArray() = default;
  SafeArray(const SafeArray&) = delete;
  SafeArray& operator=(const SafeArray&) = delete;
  SafeArray(SafeArray&& other) noexcept { array_ = std::exchange(other.array_, nullptr); }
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
  // A VT_VARIANT vector with bounds 0 .. count - 1 whose element i is element(i), called for i = 0, 1, ...
  // in turn; each Variant is moved in through the data: unlike PutVariant, no text or array is duplicated.
  template <typename MakeElement>
  static SafeArray VariantVector(ULONG count, MakeElement element);
  static SafeArray Adopt(SAFEARRAY* array) {
    SafeArray result;
    result.array_ = array;
    return result;
  }
  // A deep copy of an array someone else owns.
  static SafeArray CopyOf(SAFEARRAY* array);

  void Reset();
  [[nodiscard]] SAFEARRAY* Release() { return std::exchange(array_, nullptr); }
};

template <typename MakeElement>
SafeArray SafeArray::VariantVector(ULONG count, MakeElement element) {
  SafeArray array = CreateVector(VT_VARIANT, 0, count);
  if (count == 0) return array;
  // Released before the array, should an element throw: the cells filled so far go with the array.
  const SafeArrayDataLock data = array.AccessData();
  if (!data) ThrowIfFailed(E_UNEXPECTED);
  VARIANT* const cells = static_cast<VARIANT*>(data.Get());
  for (ULONG i = 0; i < count; ++i) cells[i] = element(i).Release();
  return array;
}
