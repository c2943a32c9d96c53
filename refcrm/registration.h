// Registering the CRM class: as the in-process server (refcrm.dll, InprocServer32) or as the local
// server (refcrm.exe, LocalServer32, with the type library its interfaces are marshaled by). Per user
// (HKCU\Software\Classes) is what real Windows needs and works without administrator rights; the
// machine-wide entry (HKLM\Software\Classes, seen as HKCR) is what Wine's COM finds, and is written when
// allowed. Windows only.
#pragma once

#include <string>

#include "platform/com/Com.h"

namespace refcrm {

// The file of the module this code is linked into (the DLL or the program).
std::wstring ThisModulePath();

HRESULT RegisterInProcessServer(const std::wstring& libraryPath);
// The class under LocalServer32 in the program's own registry view; the type library and the
// interfaces' marshaler in both views (a 64-bit client of a 32-bit server reads the 64-bit one), with
// the library of each bitness: resource 1 of the program is its own, resource 2 the other's.
HRESULT RegisterLocalServer(const std::wstring& programPath);
// Removes what registering this module wrote (the class's server of either kind, the type library and
// interface keys, in both views) and nothing else: a value another registration wrote or rewrote
// stays, and so does every key that still holds something.
HRESULT UnregisterServer();

}  // namespace refcrm
