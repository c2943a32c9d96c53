/*
 * Implements the borrowed array view and its owning subclass on the SAFEARRAY API, passing each
 * HRESULT to ThrowIfFailed except in Reset. Everything in the view works on one shared pointer, so
 * writes and resizing reach the array whoever owns it. Newly made arrays get their owner through
 * Adopt, and Reset ends that ownership.
 */
#include "platform/com/safe_array.h"

#include "platform/com/hresult.h"
#include "platform/com/variant.h"

VARTYPE SafeArrayView::ElementType() const {
  VARTYPE vt = VT_EMPTY;
  ThrowIfFailed(SafeArrayGetVartype(array_, &vt));
  return vt;
}

LONG SafeArrayView::LowerBound() const {
  LONG bound = 0;
  ThrowIfFailed(SafeArrayGetLBound(array_, 1, &bound));
  return bound;
}

LONG SafeArrayView::UpperBound() const {
  LONG bound = 0;
  ThrowIfFailed(SafeArrayGetUBound(array_, 1, &bound));
  return bound;
}

// The API reports bounds only; upper - lower + 1 taken modulo 2^32 is the element count whatever the bounds.
ULONG SafeArrayView::Count() const {
  // An empty array with lower bound 0 has upper bound -1: 0xFFFFFFFF - 0 + 1 wraps to 0. Bounds 5
  // and 7 give 3.
  return static_cast<ULONG>(UpperBound()) - static_cast<ULONG>(LowerBound()) + 1u;
}

SafeArrayIndices SafeArrayView::Indices() const {
  return SafeArrayIndices(LowerBound(), Count());
}

Variant SafeArrayView::GetVariant(LONG index) const {
  Variant result;
  // The API writes a raw element of the array's own type, so only a VT_VARIANT array fills the
  // VARIANT properly.
  ThrowIfFailed(SafeArrayGetElement(array_, &index, result.Receive()));
  return result;
}

void SafeArrayView::PutVariant(LONG index, const Variant& value) const {
  // The API takes the source by non-const pointer but only reads it.
  ThrowIfFailed(SafeArrayPutElement(array_, &index, const_cast<VARIANT*>(&value.Get())));
}

BYTE SafeArrayView::GetByte(LONG index) const {
  BYTE value = 0;
  ThrowIfFailed(SafeArrayGetElement(array_, &index, &value));
  return value;
}

void SafeArrayView::PutByte(LONG index, BYTE value) const {
  ThrowIfFailed(SafeArrayPutElement(array_, &index, &value));
}

void SafeArrayView::Resize(ULONG count) const {
  // Redim replaces the whole bound, so the present lower bound is passed back in.
  SAFEARRAYBOUND bound{count, LowerBound()};
  ThrowIfFailed(SafeArrayRedim(array_, &bound));
}

SafeArray SafeArray::CreateVector(VARTYPE vt, LONG lowerBound, ULONG count) {
  SAFEARRAY* array = SafeArrayCreateVector(vt, lowerBound, count);
  // Failure is signalled by null alone, so the HRESULT to throw is supplied here.
  if (!array) ThrowIfFailed(E_OUTOFMEMORY);
  return Adopt(array);
}

SafeArray SafeArray::CopyOf(SAFEARRAY* array) {
  SAFEARRAY* copy = nullptr;
  ThrowIfFailed(SafeArrayCopy(array, &copy));
  return Adopt(copy);
}

void SafeArray::Reset() {
  if (array_) SafeArrayDestroy(std::exchange(array_, nullptr));
}
