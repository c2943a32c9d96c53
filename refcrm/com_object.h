// The reference-counting and interface-query part every object of the server shares. Each object offers
// IUnknown and its one interface (and that interface's bases that have an identifier); every live object
// is counted for the audit.
#pragma once

#include <atomic>

#include "platform/com/Com.h"
#include "refcrm/object_audit.h"

namespace refcrm {

template <typename Interface>
class ComObject : public Interface {
 public:
  ComObject() { ObjectCreated(); }
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualGUID(iid, kIidOf<IUnknown>) && !IsEqualGUID(iid, kIidOf<Interface>)) return E_NOINTERFACE;
    *object = static_cast<Interface*>(this);
    this->AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~ComObject() { ObjectDestroyed(); }

 private:
  std::atomic<ULONG> references_{1};
};

}  // namespace refcrm
