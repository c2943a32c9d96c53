// The in-process server's self-registration (regsvr32 refcrm.dll, regsvr32 /u).
#include "platform/com/Com.h"
#include "refcrm/registration.h"

STDAPI DllRegisterServer() {
  const std::wstring path = refcrm::ThisModulePath();
  if (path.empty()) return HRESULT_FROM_WIN32(GetLastError());
  return refcrm::RegisterInProcessServer(path);
}

STDAPI DllUnregisterServer() {
  return refcrm::UnregisterServer();
}
