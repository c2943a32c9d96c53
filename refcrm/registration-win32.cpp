#include "refcrm/registration.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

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

// One value this module writes: in a registry view (0: the module's own), below Software\Classes.
struct Entry {
  REGSAM view;
  std::wstring key;
  const wchar_t* name;  // null: the key's default value
  std::wstring value;
};

// Writes the key's default value (name null) or a named value, creating the key.
LSTATUS SetText(HKEY root, const Entry& entry) {
  HKEY handle = nullptr;
  LSTATUS status = RegCreateKeyExW(root, (kClasses + entry.key).c_str(), 0, nullptr, 0, KEY_WRITE | entry.view, nullptr,
                                   &handle, nullptr);
  if (status != ERROR_SUCCESS) return status;
  status = RegSetValueExW(handle, entry.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(entry.value.c_str()),
                          static_cast<DWORD>((entry.value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
  return status;
}

LSTATUS SetAll(HKEY root, const std::vector<Entry>& entries) {
  LSTATUS status = ERROR_SUCCESS;
  for (const Entry& entry : entries)
    if (status == ERROR_SUCCESS) status = SetText(root, entry);
  return status;
}

std::vector<Entry> ClassEntries(const wchar_t* serverKey, const std::wstring& server, bool apartment) {
  std::vector<Entry> entries = {{0, kClassKey, nullptr, L"VYX Tarnvik reference CRM application"},
                                {0, kClassKey + L"\\" + serverKey, nullptr, server}};
  if (apartment) entries.push_back({0, kClassKey + L"\\" + serverKey, L"ThreadingModel", L"Apartment"});
  return entries;
}

std::vector<Entry> InProcessEntries(const std::wstring& libraryPath) {
  return ClassEntries(L"InprocServer32", libraryPath, true);
}

std::vector<Entry> TypeLibraryEntries(REGSAM view, const std::wstring& programPath) {
  const std::wstring version = kTypeLibKey + L"\\" + AsWide(kTypeLibraryVersionText);
  const std::wstring own = programPath;
  const std::wstring other = programPath + L"\\2";
  std::wstring folder = programPath.substr(0, programPath.find_last_of(L'\\'));
  std::vector<Entry> entries = {{view, kTypeLibKey, nullptr, {}},  // no value: the parent of the version
                                {view, version, nullptr, AsWide(kTypeLibraryName)},
                                {view, version + L"\\FLAGS", nullptr, L"0"},
                                {view, version + L"\\HELPDIR", nullptr, folder},
                                {view, version + L"\\0", nullptr, {}},
                                {view, version + L"\\0\\win32", nullptr, kProgramIs64Bit ? other : own},
                                {view, version + L"\\0\\win64", nullptr, kProgramIs64Bit ? own : other}};
  for (const MarshaledInterface& entry : kInterfaces) {
    const std::wstring key = InterfaceKey(entry.iid);
    entries.push_back({view, key, nullptr, entry.name});
    entries.push_back({view, key + L"\\ProxyStubClsid32", nullptr, kUniversalMarshaler});
    entries.push_back({view, key + L"\\ProxyStubClsid", nullptr, kUniversalMarshaler});
    entries.push_back({view, key + L"\\TypeLib", nullptr, AsWide(kTypeLibraryIdText)});
    entries.push_back({view, key + L"\\TypeLib", L"Version", AsWide(kTypeLibraryVersionText)});
  }
  return entries;
}

std::vector<Entry> LocalEntries(const std::wstring& programPath) {
  std::vector<Entry> entries = ClassEntries(L"LocalServer32", L"\"" + programPath + L"\"", false);
  for (const REGSAM view : kViews)
    for (Entry& entry : TypeLibraryEntries(view, programPath)) entries.push_back(std::move(entry));
  return entries;
}

LSTATUS RegisterLocal(HKEY root, const std::wstring& programPath) {
  std::vector<Entry> entries = LocalEntries(programPath);
  // The keys without a value of their own are made by their children's.
  std::erase_if(entries, [](const Entry& entry) { return entry.name == nullptr && entry.value.empty(); });
  return SetAll(root, entries);
}

std::optional<std::wstring> ReadText(HKEY key, const wchar_t* name) {
  wchar_t buffer[2048];
  DWORD type = 0, size = sizeof buffer - sizeof(wchar_t);
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return std::nullopt;
  std::wstring text(buffer, size / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

// Removes what these entries wrote and nothing else: in a key whose default value is still the one
// written here (another registration may have rewritten it since, or written the key before us), the
// values that are still ours; then every key of the entries left with no value and no subkey, deepest
// first. A key of another registration keeps all it holds.
LSTATUS RemoveOwn(HKEY root, const std::vector<Entry>& entries) {
  LSTATUS result = ERROR_SUCCESS;
  for (const Entry& entry : entries) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, (kClasses + entry.key).c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE | entry.view, &handle) !=
        ERROR_SUCCESS)
      continue;
    bool ours = true;
    for (const Entry& other : entries)
      if (other.view == entry.view && other.key == entry.key && other.name == nullptr && !other.value.empty())
        ours = ours && ReadText(handle, nullptr) == other.value;
    if (ours && !entry.value.empty() && ReadText(handle, entry.name) == entry.value) {
      const LSTATUS status = RegDeleteValueW(handle, entry.name);
      if (status != ERROR_SUCCESS && result == ERROR_SUCCESS) result = status;
    }
    RegCloseKey(handle);
  }
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, (kClasses + entry->key).c_str(), 0, KEY_READ | entry->view, &handle) != ERROR_SUCCESS)
      continue;
    DWORD subkeys = 1, values = 1;
    const bool empty = RegQueryInfoKeyW(handle, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                                        nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
                       subkeys == 0 && values == 0;
    RegCloseKey(handle);
    if (empty) RegDeleteKeyExW(root, (kClasses + entry->key).c_str(), entry->view, 0);
  }
  return result;
}

bool HasSubkeys(HKEY root, const std::wstring& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(root, (kClasses + key).c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  DWORD subkeys = 0;
  RegQueryInfoKeyW(handle, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr);
  RegCloseKey(handle);
  return subkeys != 0;
}

LSTATUS Unregister(HKEY root, const std::wstring& modulePath) {
  // The module registered itself as one kind or the other; what it did not write stays.
  std::vector<Entry> entries = InProcessEntries(modulePath);
  for (Entry& entry : LocalEntries(modulePath)) entries.push_back(std::move(entry));
  // The class's own name goes last, and only with the class's last server: another kind's registration
  // in the key (the DLL's beside the program's) keeps the name it shares.
  std::erase_if(entries, [](const Entry& entry) { return entry.key == kClassKey; });
  const LSTATUS result = RemoveOwn(root, entries);
  if (!HasSubkeys(root, kClassKey)) RemoveOwn(root, {ClassEntries(L"InprocServer32", {}, false).front()});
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
  const LSTATUS user = SetAll(HKEY_CURRENT_USER, InProcessEntries(libraryPath));
  SetAll(HKEY_LOCAL_MACHINE, InProcessEntries(libraryPath));  // denied without administrator
  return PerUserResult(user);
}

HRESULT RegisterLocalServer(const std::wstring& programPath) {
  // Quoting is left to RegisterLocal, so the path is passed plain.
  const LSTATUS user = RegisterLocal(HKEY_CURRENT_USER, programPath);
  RegisterLocal(HKEY_LOCAL_MACHINE, programPath);  // denied without administrator rights: per user suffices
  return PerUserResult(user);
}

HRESULT UnregisterServer() {
  const std::wstring path = ThisModulePath();
  const LSTATUS user = Unregister(HKEY_CURRENT_USER, path);
  Unregister(HKEY_LOCAL_MACHINE, path);
  return PerUserResult(user);
}

}  // namespace refcrm
