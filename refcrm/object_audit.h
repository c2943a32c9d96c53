// Counts the COM objects the server has handed out and that are still alive, so that a test can tell
// whether its host released everything it acquired: the count goes to the journal as
// {"audit":{"live":N}} when the library is unloaded or the process ends. It also knows the objects
// themselves, so that a local server whose clients went silent can cut them off (refcrm/lease.h).
#pragma once

#include <string>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"

namespace refcrm {

void ObjectCreated(IUnknown* identity);
void ObjectDestroyed(IUnknown* identity);
long LiveObjects();

// A reference to every live object. Only for a server whose objects all live on the calling thread (the
// local server's one apartment): an object another thread is releasing could be taken hold of as it is
// destroyed.
std::vector<ComPtr<IUnknown>> LiveObjectReferences();

// IClassFactory::LockServer.
void LockServer(bool lock);
// DllCanUnloadNow: nothing alive, no lock.
bool CanUnload();

// Called on the thread that released the last live object (a local server ends its process then);
// null: nothing is called.
void SetLastObjectReleasedHandler(void (*handler)());

// The counter every object of the server is made with, so that the audit and DllCanUnloadNow see it.
struct ObjectAudit {
  static void Created(IUnknown* identity) { ObjectCreated(identity); }
  static void Destroyed(IUnknown* identity) { ObjectDestroyed(identity); }
};

// Every interface of the server sets error information when it fails (refcrm/calls.h), so that a
// marshaler carrying a failed call back to another process carries the text with it.
struct ErrorInfoSupport : ISupportErrorInfo {
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }

 protected:
  ~ErrorInfoSupport() = default;
};

// Every object of the server: counted by the audit, answering ISupportErrorInfo besides `Interfaces`.
template <typename... Interfaces>
using ComObject = CountedComObject<ObjectAudit, Interfaces..., ErrorInfoSupport>;

std::string AuditLine();
// Appends the audit line when a journal is set.
void WriteAudit();

}  // namespace refcrm

template <>
inline constexpr GUID kIidOf<refcrm::ErrorInfoSupport> = kIidOf<ISupportErrorInfo>;
