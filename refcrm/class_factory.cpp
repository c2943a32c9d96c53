#include "refcrm/class_factory.h"

#include "crm/crm_interfaces.h"
#include "refcrm/lease.h"
#include "refcrm/object_audit.h"
#include "refcrm/objects.h"
#include "refcrm/server_state.h"

namespace refcrm {
namespace {

// A factory per request: it counts as a live object only while someone holds it.
class ClassFactory final : public ComObject<IClassFactory> {
 public:
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    return CreateApplication(outer, iid, object);
  }

#ifdef _WIN32
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override{
#else
  HRESULT STDMETHODCALLTYPE LockServer(int lock) override {
#endif
      refcrm::LockServer(lock != 0);
  return S_OK;
}
};  // namespace

}  // namespace refcrm

HRESULT CreateApplication(IUnknown* outer, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  NoteActivity();
  // A server busy from its start turns activations away too.
  ApplyStartFaults();
  if (const HRESULT away = TurnAwayCode(); FAILED(away)) return away;
  IUnknown* application = NewApplication();
  const HRESULT hr = application->QueryInterface(iid, object);
  application->Release();
  return hr;
}

HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualGUID(clsid, kCrmApplicationClsid)) return CLASS_E_CLASSNOTAVAILABLE;
  IClassFactory* factory = new ClassFactory();
  const HRESULT hr = factory->QueryInterface(iid, object);
  factory->Release();
  return hr;
}

HRESULT CanUnloadNow() {
  return CanUnload() ? S_OK : S_FALSE;
}

}  // namespace refcrm
