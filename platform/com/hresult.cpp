/*
 * Turns a failed code into an exception, preferring the thread's error description to system text.
 * Fetching that information also removes it from the thread.
 */
#include "platform/com/hresult.h"

#include "base/error.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"

void ThrowIfFailed(HRESULT hr) {
  if (SUCCEEDED(hr)) return;
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.Receive()) == S_OK && info) {
    Bstr description;
    if (SUCCEEDED(info->GetDescription(description.Receive())) && description.Length() > 0)
      throw EOleException(description.ToString(), hr);
  }
  throw EOleSysError(SystemErrorMessage(hr), hr);
}
