#include "platform/registry.h"

#include <windows.h>

#include "platform/os_error.h"
#include "platform/registry_key-win32.h"
#include "platform/text.h"

namespace platform {
namespace {

HKEY HiveRoot(ClassesHive hive) {
  return hive == ClassesHive::kUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

// An empty key gives the classes key itself, without a trailing backslash; ClassesKeyNames relies
// on this to list the top level.
std::u16string ClassesPath(std::u16string_view key) {
  std::u16string path = u"Software\\Classes";
  if (!key.empty()) path.append(u"\\").append(key);
  return path;
}

// Access denied is kept apart from other failures so that callers can tell missing rights from a
// broken call. Success carries no message.
RegistryResult ResultOf(LSTATUS status) {
  if (status == ERROR_SUCCESS) return {};
  const RegistryStatus kind = status == ERROR_ACCESS_DENIED ? RegistryStatus::kAccessDenied : RegistryStatus::kFailed;
  return {kind, OsErrorMessage(static_cast<unsigned long>(status))};
}

using Key = RegistryKey;

LSTATUS Open(ClassesHive hive, std::u16string_view key, REGSAM access, Key& out) {
  return RegOpenKeyExW(HiveRoot(hive), AsWide(ClassesPath(key).c_str()), 0, access, out.Receive());
}

REGSAM ViewFlag(RegistryView view) {
  return view == RegistryView::k64Bit ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
}

// A 64-bit program, or a 32-bit one that WoW64 runs on 64-bit Windows.
bool SystemHasTwoViews() {
  // A 64-bit process can only run on 64-bit Windows, so there is nothing to ask at run time.
  if constexpr (sizeof(void*) == 8) {
    return true;
  } else {
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
  }
}

// Asks for the type and size first, then reads. The value can change between the two calls, so a
// read that no longer fits starts over, up to four times; after that the value counts as missing.
std::optional<std::u16string> ReadString(const Key& opened, std::u16string_view name) {
  const std::u16string valueName(name);
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(opened.get(), AsWide(valueName.c_str()), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
      return std::nullopt;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    // The size is in bytes and the spare unit leaves some slack: "abc" stored with its NUL is 8
    // bytes, which gives 5 units.
    std::u16string value(size / sizeof(char16_t) + 1, u'\0');
    DWORD bytes = static_cast<DWORD>(value.size() * sizeof(char16_t));
    const LSTATUS status = RegQueryValueExW(opened.get(), AsWide(valueName.c_str()), nullptr, &type,
                                            reinterpret_cast<BYTE*>(value.data()), &bytes);
    if (status == ERROR_MORE_DATA) continue;  // it grew in between
    if (status != ERROR_SUCCESS) return std::nullopt;
    // The registry keeps strings with or without a closing NUL, just as they were written, so the
    // length comes from the bytes read and any NULs at the end are dropped.
    value.resize(bytes / sizeof(char16_t));
    while (!value.empty() && value.back() == u'\0') value.pop_back();
    return value;
  }
  return std::nullopt;
}

}  // namespace

bool ClassesRegistryAvailable() {
  return true;
}

std::u16string ClassesHiveName(ClassesHive hive) {
  return hive == ClassesHive::kUser ? u"HKCU\\Software\\Classes" : u"HKLM\\Software\\Classes";
}

std::vector<RegistryView> ClassesRegistryViews() {
  if (SystemHasTwoViews()) return {RegistryView::k64Bit, RegistryView::k32Bit};
  return {RegistryView::k32Bit};
}

std::u16string ClassesKeyName(ClassesHive hive, RegistryView view, std::u16string_view key) {
  // On 32-bit Windows the 32-bit view is the plain one, so its names get no WOW6432Node part.
  const bool redirected = view == RegistryView::k32Bit && SystemHasTwoViews();
  return ClassesHiveName(hive) + (redirected ? u"\\WOW6432Node\\" : u"\\") + std::u16string(key);
}

std::optional<std::u16string> ReadClassesString(ClassesHive hive, std::u16string_view key, std::u16string_view name) {
  Key opened;
  if (Open(hive, key, KEY_QUERY_VALUE, opened) != ERROR_SUCCESS) return std::nullopt;
  return ReadString(opened, name);
}

std::optional<std::u16string> ReadClassesString(ClassesHive hive, RegistryView view, std::u16string_view key,
                                                std::u16string_view name) {
  // The 32-bit view of a hive's classes lives below its WOW6432Node key. Without one, the hive keeps no
  // classes apart for 32-bit programs (Wine's user classes are one for both), and the 32-bit view would
  // show the 64-bit one's keys a second time.
  if (view == RegistryView::k32Bit && SystemHasTwoViews()) {
    Key apart;
    // Looked up in the 64-bit view, where WOW6432Node is visible under its own name even when this
    // process is a 32-bit one.
    if (Open(hive, u"WOW6432Node", KEY_QUERY_VALUE | KEY_WOW64_64KEY, apart) != ERROR_SUCCESS) return std::nullopt;
  }
  Key opened;
  if (Open(hive, key, KEY_QUERY_VALUE | ViewFlag(view), opened) != ERROR_SUCCESS) return std::nullopt;
  return ReadString(opened, name);
}

bool ClassesKeyExists(ClassesHive hive, std::u16string_view key) {
  Key opened;
  return Open(hive, key, KEY_QUERY_VALUE, opened) == ERROR_SUCCESS;
}

std::vector<std::u16string> ClassesKeyNames(ClassesHive hive, std::u16string_view under) {
  std::vector<std::u16string> names;
  Key opened;
  if (Open(hive, under, KEY_ENUMERATE_SUB_KEYS, opened) != ERROR_SUCCESS) return names;
  wchar_t name[256];  // the longest key name the registry allows, and its NUL
  for (DWORD index = 0;; ++index) {
    DWORD length = 256;
    const LSTATUS status = RegEnumKeyExW(opened.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status == ERROR_SUCCESS) names.emplace_back(AsU16(name), length);
  }
  return names;
}

RegistryResult WriteClassesString(ClassesHive hive, std::u16string_view key, std::u16string_view name,
                                  std::u16string_view value) {
  Key created;
  LSTATUS status = RegCreateKeyExW(HiveRoot(hive), AsWide(ClassesPath(key).c_str()), 0, nullptr, 0, KEY_SET_VALUE,
                                   nullptr, created.Receive(), nullptr);
  if (status != ERROR_SUCCESS) return ResultOf(status);
  const std::u16string valueName(name), data(value);
  // The size is in bytes and must include the closing NUL: "abc" is stored as (3 + 1) * 2 = 8
  // bytes.
  status =
      RegSetValueExW(created.get(), AsWide(valueName.c_str()), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                     static_cast<DWORD>((data.size() + 1) * sizeof(char16_t)));
  return ResultOf(status);
}

RegistryResult DeleteClassesKey(ClassesHive hive, std::u16string_view key) {
  const LSTATUS status = RegDeleteTreeW(HiveRoot(hive), AsWide(ClassesPath(key).c_str()));
  // A key that is already gone counts as success, so deleting twice gives the same answer.
  return status == ERROR_FILE_NOT_FOUND ? RegistryResult{} : ResultOf(status);
}

}  // namespace platform
