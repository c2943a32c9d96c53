#include "platform/com/safe_array.h"

#include "platform/com/hresult.h"
#include "platform/com/variant.h"

SafeArray SafeArray::CreateVector(VARTYPE vt, LONG lowerBound, ULONG count) {
  SAFEARRAY* array = SafeArrayCreateVector(vt, lowerBound, count);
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

VARTYPE SafeArray::ElementType() const { return safe_array::ElementType(array_); }
LONG SafeArray::LowerBound() const { return safe_array::LowerBound(array_); }
LONG SafeArray::UpperBound() const { return safe_array::UpperBound(array_); }
std::size_t SafeArray::Count() const { return safe_array::ElementCount(array_); }
void SafeArray::Resize(ULONG count) { safe_array::Resize(array_, count); }
Variant SafeArray::GetVariant(LONG index) const { return safe_array::GetVariant(array_, index); }
void SafeArray::PutVariant(LONG index, const Variant& value) { safe_array::PutVariant(array_, index, value); }
BYTE SafeArray::GetByte(LONG index) const { return safe_array::GetByte(array_, index); }

void SafeArray::PutByte(LONG index, BYTE value) {
  ThrowIfFailed(SafeArrayPutElement(array_, &index, &value));
}

namespace safe_array {

LONG LowerBound(SAFEARRAY* array) {
  LONG bound = 0;
  ThrowIfFailed(SafeArrayGetLBound(array, 1, &bound));
  return bound;
}

LONG UpperBound(SAFEARRAY* array) {
  LONG bound = 0;
  ThrowIfFailed(SafeArrayGetUBound(array, 1, &bound));
  return bound;
}

// The API reports bounds only; upper - lower + 1 taken modulo 2^32 is the element count whatever the bounds.
ULONG ElementCount(SAFEARRAY* array) {
  return static_cast<ULONG>(UpperBound(array)) - static_cast<ULONG>(LowerBound(array)) + 1u;
}

SafeArrayIndices Indices(SAFEARRAY* array) { return SafeArrayIndices(LowerBound(array), ElementCount(array)); }

VARTYPE ElementType(SAFEARRAY* array) {
  VARTYPE vt = VT_EMPTY;
  ThrowIfFailed(SafeArrayGetVartype(array, &vt));
  return vt;
}

Variant GetVariant(SAFEARRAY* array, LONG index) {
  Variant result;
  ThrowIfFailed(SafeArrayGetElement(array, &index, result.Receive()));
  return result;
}

BYTE GetByte(SAFEARRAY* array, LONG index) {
  BYTE value = 0;
  ThrowIfFailed(SafeArrayGetElement(array, &index, &value));
  return value;
}

void PutVariant(SAFEARRAY* array, LONG index, const Variant& value) {
  // The API takes the source by non-const pointer but only reads it.
  ThrowIfFailed(SafeArrayPutElement(array, &index, const_cast<VARIANT*>(&value.Get())));
}

void Resize(SAFEARRAY* array, ULONG count) {
  SAFEARRAYBOUND bound{count, LowerBound(array)};
  ThrowIfFailed(SafeArrayRedim(array, &bound));
}

}  // namespace safe_array
