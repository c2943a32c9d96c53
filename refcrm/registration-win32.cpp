/*
 * Writes and removes the registry entries through which COM finds the CRM application, as a
 * library or as a program of its own. The public functions do their work for the current user
 * first and then for the whole machine, and only the user's result is returned. A local server
 * also gets its type library and interfaces registered, in both registry views, so that calls can
 * cross between processes. Registering stops at the first error; unregistering carries on through
 * errors and reports the first.
 */
#include "refcrm/registration.h"

#include <windows.h>

#include <string>

#include "crm/crm_interfaces.h"
#include "platform/text.h"
#include "refcrm/type_library.h"

namespace refcrm {
namespace {

// Every other key here is relative to this one; SetText and DeleteTree add it.
const std::wstring kClasses = L"Software\\Classes\\";
const std::wstring kClassKey = L"CLSID\\" + std::wstring(AsWide(kCrmApplicationClsidText));
const std::wstring kTypeLibKey = L"TypeLib\\" + std::wstring(AsWide(kTypeLibraryIdText));
// oleaut32's universal marshaler, which proxies an [oleautomation] interface from its type library.
constexpr wchar_t kUniversalMarshaler[] = L"{00020424-0000-0000-C000-000000000046}";

struct MarshaledInterface {
  GUID iid;
  const wchar_t* name;
};
// Registering and unregistering both walk this list, so an interface added here is covered by
// both.
const MarshaledInterface kInterfaces[] = {
    {kIidOf<ICrmApplication>, L"ICrmApplication"},
    {kIidOf<ICrmQuery>, L"ICrmQuery"},
    {kIidOf<ICrmEMailForm>, L"ICrmEMailForm"},
    {kIidOf<ICrmForm>, L"ICrmForm"},
    {kIidOf<ICrmView>, L"ICrmView"},
    {kIidOf<ICrmHost>, L"ICrmHost"},
};

// Both registry views; on a 32-bit Windows the flags are ignored and both name the one registry.
constexpr REGSAM kViews[] = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};
#ifdef _WIN64
constexpr bool kProgramIs64Bit = true;
#else
constexpr bool kProgramIs64Bit = false;
#endif

std::wstring InterfaceKey(const GUID& iid) {
  // A GUID in braces takes 38 characters, 39 with the terminator.
  wchar_t text[40] = {};
  StringFromGUID2(iid, text, 40);
  return L"Interface\\" + std::wstring(text);
}

// Writes the key's default value (name null) or a named value, creating the key.
LSTATUS SetText(HKEY root, REGSAM view, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY handle = nullptr;
  LSTATUS status =
      RegCreateKeyExW(root, (kClasses + key).c_str(), 0, nullptr, 0, KEY_WRITE | view, nullptr, &handle, nullptr);
  if (status != ERROR_SUCCESS) return status;
  // The registry wants the size in bytes with the terminator included: "0" is stored as (1 + 1) *
  // 2 = 4 bytes.
  status = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
  return status;
}

LSTATUS DeleteTree(HKEY root, REGSAM view, const std::wstring& key) {
  HKEY classes = nullptr;
  // RegDeleteTreeW takes no view of its own, so the view is chosen by the handle it works on.
  LSTATUS status = RegOpenKeyExW(root, kClasses.c_str(), 0, KEY_ALL_ACCESS | view, &classes);
  if (status == ERROR_SUCCESS) {
    status = RegDeleteTreeW(classes, key.c_str());
    RegCloseKey(classes);
  }
  // A key that is already gone counts as deleted, so unregistering twice succeeds.
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

LSTATUS RegisterClassKey(HKEY root, const wchar_t* serverKey, const std::wstring& server, bool apartment) {
  // View 0 means the view of the running program's own bitness. The threading model is written
  // only for the in-process library, as COM reads it only there.
  LSTATUS status = SetText(root, 0, kClassKey, nullptr, L"VYX Tarnvik reference CRM application");
  if (status == ERROR_SUCCESS) status = SetText(root, 0, kClassKey + L"\\" + serverKey, nullptr, server);
  if (status == ERROR_SUCCESS && apartment)
    status = SetText(root, 0, kClassKey + L"\\" + serverKey, L"ThreadingModel", L"Apartment");
  return status;
}

LSTATUS RegisterTypeLibrary(HKEY root, REGSAM view, const std::wstring& programPath) {
  const std::wstring version = kTypeLibKey + L"\\" + AsWide(kTypeLibraryVersionText);
  const std::wstring own = programPath;
  // A number after the path picks a type library resource in the file; without one the first is
  // loaded. A 64-bit C:\crm\refcrm.exe thus puts its plain path under win64 and
  // C:\crm\refcrm.exe\2 under win32.
  const std::wstring other = programPath + L"\\2";
  std::wstring folder = programPath.substr(0, programPath.find_last_of(L'\\'));
  LSTATUS status = SetText(root, view, version, nullptr, AsWide(kTypeLibraryName));
  if (status == ERROR_SUCCESS) status = SetText(root, view, version + L"\\FLAGS", nullptr, L"0");
  if (status == ERROR_SUCCESS) status = SetText(root, view, version + L"\\HELPDIR", nullptr, folder);
  if (status == ERROR_SUCCESS)
    status = SetText(root, view, version + L"\\0\\win32", nullptr, kProgramIs64Bit ? other : own);
  if (status == ERROR_SUCCESS)
    status = SetText(root, view, version + L"\\0\\win64", nullptr, kProgramIs64Bit ? own : other);
  // Each write depends on `status`, so the first failure skips the rest and is what the caller
  // gets. Keys written before it stay.
  for (const MarshaledInterface& entry : kInterfaces) {
    const std::wstring key = InterfaceKey(entry.iid);
    if (status == ERROR_SUCCESS) status = SetText(root, view, key, nullptr, entry.name);
    if (status == ERROR_SUCCESS)
      status = SetText(root, view, key + L"\\ProxyStubClsid32", nullptr, kUniversalMarshaler);
    if (status == ERROR_SUCCESS) status = SetText(root, view, key + L"\\ProxyStubClsid", nullptr, kUniversalMarshaler);
    if (status == ERROR_SUCCESS) status = SetText(root, view, key + L"\\TypeLib", nullptr, AsWide(kTypeLibraryIdText));
    if (status == ERROR_SUCCESS)
      status = SetText(root, view, key + L"\\TypeLib", L"Version", AsWide(kTypeLibraryVersionText));
  }
  return status;
}

LSTATUS RegisterLocal(HKEY root, const std::wstring& programPath) {
  // Quoted because this value is a command line, and a path with spaces must remain one argument.
  // The type library's path is no command line and goes in unquoted.
  LSTATUS status = RegisterClassKey(root, L"LocalServer32", L"\"" + programPath + L"\"", false);
  // Clients of either bitness look up the marshaler in their own view, so both are filled.
  for (const REGSAM view : kViews)
    if (status == ERROR_SUCCESS) status = RegisterTypeLibrary(root, view, programPath);
  return status;
}

LSTATUS Unregister(HKEY root) {
  LSTATUS result = ERROR_SUCCESS;
  // Remembers the first error without stopping, so one key that cannot be deleted does not leave
  // the others behind.
  auto keep = [&](LSTATUS status) {
    if (result == ERROR_SUCCESS) result = status;
  };
  for (const REGSAM view : kViews) {
    // Taken from both views, although registering writes the class to one. The whole key goes, and
    // with it the entries of the library and the local server alike.
    keep(DeleteTree(root, view, kClassKey));
    keep(DeleteTree(root, view, kTypeLibKey));
    for (const MarshaledInterface& entry : kInterfaces) keep(DeleteTree(root, view, InterfaceKey(entry.iid)));
  }
  return result;
}

HRESULT PerUserResult(LSTATUS user) {
  return user == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(user);
}

}  // namespace

std::wstring ThisModulePath() {
  HMODULE module = nullptr;
  // Looks the module up by an address inside it, so in a library this gives the library's path and
  // not the host program's. The reference count is left alone, so there is nothing to free.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModulePath), &module);
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A path that does not fit is cut and reported with the full buffer size, so only a smaller
    // length proves it complete. Otherwise the buffer doubles, from 260 to 520 and on.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

HRESULT RegisterInProcessServer(const std::wstring& libraryPath) {
  const LSTATUS user = RegisterClassKey(HKEY_CURRENT_USER, L"InprocServer32", libraryPath, true);
  RegisterClassKey(HKEY_LOCAL_MACHINE, L"InprocServer32", libraryPath, true);  // denied without administrator
  return PerUserResult(user);
}

HRESULT RegisterLocalServer(const std::wstring& programPath) {
  // Quoting is left to RegisterLocal, so the path is passed plain.
  const LSTATUS user = RegisterLocal(HKEY_CURRENT_USER, programPath);
  RegisterLocal(HKEY_LOCAL_MACHINE, programPath);  // denied without administrator rights: per user suffices
  return PerUserResult(user);
}

HRESULT UnregisterServer() {
  // Without administrator rights the machine-wide pass may fail; its result is dropped, as it is
  // when registering.
  const LSTATUS user = Unregister(HKEY_CURRENT_USER);
  Unregister(HKEY_LOCAL_MACHINE);
  return PerUserResult(user);
}

}  // namespace refcrm
