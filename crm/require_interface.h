// QueryInterface for an interface the caller cannot do without: a null object or a missing interface
// is an error naming `what`.
#pragma once

#include <string_view>

#include "platform/com/com_ptr.h"
#include "platform/com/hresult.h"

[[noreturn]] void ThrowMissingObject(std::u16string_view what);
template <typename T>
ComPtr<T> RequireInterface(const ComPtr<IUnknown>& object, std::u16string_view what) {
  if (!object) ThrowMissingObject(what);
  ComPtr<T> result;
  ThrowIfFailed(object.As(&result));
  return result;
}
