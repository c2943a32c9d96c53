/*
 * Gives VARIANT value semantics: copying duplicates the contents through VariantCopy, while moving
 * takes the raw struct and leaves the source VT_EMPTY. The From functions set the type tag and the
 * matching union member, and the As functions check that tag before reading the member, without
 * converting between types. Freeing goes through Clear.
 */
#include "platform/com/variant.h"

#include <new>

#include "base/error.h"
#include "platform/com/hresult.h"
#include "platform/text.h"

namespace {
// The message is German for an invalid variant type conversion.
[[noreturn]] void ThrowInvalidCast() {
  throw EVariantError(u"Ungültige Variant-Typumwandlung");
}
}  // namespace

Variant::Variant(const Variant& other) {
  // VariantCopy clears its destination first, so the tag must be valid before the call.
  VariantInit(&var_);
  // Some SDKs declare the source non-const; it is only read.
  ThrowIfFailed(VariantCopy(&var_, const_cast<VARIANT*>(&other.var_)));
}

Variant::Variant(Variant&& other) noexcept : var_(other.var_) {
  // Emptying the source keeps two wrappers from freeing the same contents.
  VariantInit(&other.var_);
}

Variant& Variant::operator=(const Variant& other) {
  if (this != &other) {
    // Copy first, so a failed copy leaves this value untouched.
    Variant copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  // Moving a value onto itself would otherwise free the contents it is about to take.
  if (this != &other) {
    Reset();
    var_ = other.var_;
    VariantInit(&other.var_);
  }
  return *this;
}

void Variant::Clear() {
  VariantClear(&var_);
  // Whatever VariantClear refused (a locked array) is no longer this wrapper's.
  VariantInit(&var_);
}

VARIANT Variant::Release() {
  VARIANT result = var_;
  // Only the tag is reset; the contents now belong to the caller, who has to clear them.
  VariantInit(&var_);
  return result;
}

Variant Variant::Adopt(VARIANT* value) {
  Variant result;
  result.var_ = *value;
  VariantInit(value);
  return result;
}

Variant Variant::FromString(std::u16string_view text) {
  Variant result;
  BSTR bstr = SysAllocStringLen(AsOle(text.data()), static_cast<UINT>(text.size()));
  // Empty text still yields a BSTR of length 0, so null means the allocation failed.
  if (!bstr) throw std::bad_alloc();
  result.var_.vt = VT_BSTR;
  result.var_.bstrVal = bstr;
  return result;
}

Variant Variant::FromInt32(LONG value) {
  Variant result;
  result.var_.vt = VT_I4;
  result.var_.lVal = value;
  return result;
}

Variant Variant::FromDouble(double value) {
  Variant result;
  result.var_.vt = VT_R8;
  result.var_.dblVal = value;
  return result;
}

Variant Variant::FromDate(DATE value) {
  Variant result;
  result.var_.vt = VT_DATE;
  result.var_.date = value;
  return result;
}

Variant Variant::FromBool(bool value) {
  Variant result;
  result.var_.vt = VT_BOOL;
  // VARIANT_TRUE is -1, so a C++ true, which converts to 1, cannot be stored directly.
  result.var_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return result;
}

Variant Variant::FromError(SCODE code) {
  Variant result;
  result.var_.vt = VT_ERROR;
  result.var_.scode = code;
  return result;
}

Variant Variant::FromArray(SafeArray array) {
  if (!array) ThrowIfFailed(E_INVALIDARG);
  // Read while the array still owns its pointer: this call may throw, and after Release there
  // would be nothing left to ask.
  const VARTYPE elementType = array.ElementType();
  Variant result;
  result.var_.vt = static_cast<VARTYPE>(VT_ARRAY | elementType);
  result.var_.parray = array.Release();
  return result;
}

std::u16string Variant::AsString() const {
  if (var_.vt == VT_EMPTY) return {};
  if (var_.vt != VT_BSTR) ThrowInvalidCast();
  // By convention a null BSTR is equivalent to the empty string.
  if (!var_.bstrVal) return {};
  // Taking the stored length keeps null characters inside the text.
  return std::u16string(AsU16(var_.bstrVal), SysStringLen(var_.bstrVal));
}

LONG Variant::AsInt32() const {
  if (var_.vt != VT_I4) ThrowInvalidCast();
  return var_.lVal;
}

double Variant::AsDouble() const {
  if (var_.vt != VT_R8) ThrowInvalidCast();
  return var_.dblVal;
}

DATE Variant::AsDate() const {
  if (var_.vt != VT_DATE) ThrowInvalidCast();
  return var_.date;
}

bool Variant::AsBool() const {
  if (var_.vt != VT_BOOL) ThrowInvalidCast();
  // Any non-zero value counts as true, 1 as well as -1.
  return var_.boolVal != VARIANT_FALSE;
}
