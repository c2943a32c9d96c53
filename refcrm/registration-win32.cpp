// Registration of the in-process server. Per user (HKCU\Software\Classes) is what real Windows needs and
// works without administrator rights; the machine-wide entry (HKLM\Software\Classes, seen as HKCR) is
// what Wine's COM finds, and is written when allowed.
#include <windows.h>

#include <string>

#include "crm/crm_interfaces.h"
#include "platform/text.h"

namespace {

const std::wstring kClassKey = std::wstring(L"Software\\Classes\\CLSID\\") + AsWide(kCrmApplicationClsidText);

std::wstring ModulePath() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ModulePath), &module);
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

LSTATUS SetText(HKEY key, const wchar_t* name, const std::wstring& value) {
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

LSTATUS Register(HKEY root, const std::wstring& modulePath) {
  HKEY classKey = nullptr;
  LSTATUS status = RegCreateKeyExW(root, kClassKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &classKey, nullptr);
  if (status != ERROR_SUCCESS) return status;
  status = SetText(classKey, nullptr, L"VYX Tarnvik reference CRM application");
  HKEY serverKey = nullptr;
  if (status == ERROR_SUCCESS)
    status = RegCreateKeyExW(classKey, L"InprocServer32", 0, nullptr, 0, KEY_WRITE, nullptr, &serverKey, nullptr);
  if (status == ERROR_SUCCESS) {
    status = SetText(serverKey, nullptr, modulePath);
    if (status == ERROR_SUCCESS) status = SetText(serverKey, L"ThreadingModel", L"Apartment");
    RegCloseKey(serverKey);
  }
  RegCloseKey(classKey);
  return status;
}

LSTATUS Unregister(HKEY root) {
  const LSTATUS status = RegDeleteTreeW(root, kClassKey.c_str());
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

}  // namespace

STDAPI DllRegisterServer() {
  const std::wstring path = ModulePath();
  if (path.empty()) return HRESULT_FROM_WIN32(GetLastError());
  const LSTATUS user = Register(HKEY_CURRENT_USER, path);
  Register(HKEY_LOCAL_MACHINE, path);  // access denied without administrator rights: per user suffices
  return user == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(user);
}

STDAPI DllUnregisterServer() {
  const LSTATUS user = Unregister(HKEY_CURRENT_USER);
  Unregister(HKEY_LOCAL_MACHINE);
  return user == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(user);
}
