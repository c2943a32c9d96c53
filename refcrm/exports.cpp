// The in-process server's entry points, and the audit written when the library goes away: at dlclose or
// process exit on POSIX, at DLL_PROCESS_DETACH on Windows (the library's static destructors run there).
#include "platform/com/Com.h"
#include "refcrm/class_factory.h"
#include "refcrm/object_audit.h"

namespace {

struct AuditAtUnload {
  ~AuditAtUnload() { refcrm::WriteAudit(); }
};
AuditAtUnload auditAtUnload;

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  return refcrm::GetClassObject(clsid, iid, object);
}

STDAPI DllCanUnloadNow() {
  return refcrm::CanUnloadNow();
}
