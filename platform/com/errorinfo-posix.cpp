// Error information as OLE keeps it: one IErrorInfo per thread, set by a server before it returns a
// failure and taken (reference and all) by the caller that checks the failure.
#include <new>
#include <string>

#include "platform/com/Com.h"
#include "platform/com/com_object.h"

namespace {

// What CreateErrorInfo hands out: filled through ICreateErrorInfo, read through IErrorInfo.
class ErrorInfo final : public ComObject<ICreateErrorInfo, IErrorInfo> {
 public:
  HRESULT STDMETHODCALLTYPE SetGUID(REFGUID guid) override {
    guid_ = guid;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSource(LPOLESTR source) override { return Assign(source_, source); }
  HRESULT STDMETHODCALLTYPE SetDescription(LPOLESTR description) override { return Assign(description_, description); }
  HRESULT STDMETHODCALLTYPE SetHelpFile(LPOLESTR helpFile) override { return Assign(helpFile_, helpFile); }
  HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD helpContext) override {
    helpContext_ = helpContext;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) override {
    if (!guid) return E_INVALIDARG;
    *guid = guid_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSource(BSTR* source) override { return Copy(source_, source); }
  HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) override { return Copy(description_, description); }
  HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* helpFile) override { return Copy(helpFile_, helpFile); }
  HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* helpContext) override {
    if (!helpContext) return E_INVALIDARG;
    *helpContext = helpContext_;
    return S_OK;
  }

 private:
  static HRESULT Assign(std::u16string& target, LPCOLESTR text) {
    target = text ? std::u16string(text) : std::u16string();
    return S_OK;
  }
  static HRESULT Copy(const std::u16string& text, BSTR* out) {
    if (!out) return E_INVALIDARG;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  GUID guid_{};
  std::u16string source_, description_, helpFile_;
  DWORD helpContext_ = 0;
};

// Trivially destructible on purpose: a thread_local with a destructor would pin whichever library
// holds this code (a server linking its own copy) until the thread ends. What is left is released by the
// thread's last CoUninitialize.
thread_local IErrorInfo* current = nullptr;

}  // namespace

extern "C" {

HRESULT SetErrorInfo(ULONG, IErrorInfo* info) {
  if (info) info->AddRef();
  IErrorInfo* previous = current;
  current = info;
  if (previous) previous->Release();
  return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** info) {
  if (!info) return E_INVALIDARG;
  *info = current;
  current = nullptr;
  return *info ? S_OK : S_FALSE;
}

HRESULT CreateErrorInfo(ICreateErrorInfo** info) {
  if (!info) return E_INVALIDARG;
  *info = new (std::nothrow) ErrorInfo();
  return *info ? S_OK : E_OUTOFMEMORY;
}

}  // extern "C"
