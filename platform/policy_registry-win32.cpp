#include "platform/policy_registry.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/os_error.h"
#include "platform/registry_key-win32.h"
#include "platform/text.h"

namespace platform {
namespace {

using Key = RegistryKey;

std::u16string TypeName(DWORD type) {
  switch (type) {
    case REG_MULTI_SZ: return u"REG_MULTI_SZ";
    case REG_BINARY: return u"REG_BINARY";
    case REG_QWORD: return u"REG_QWORD";
    case REG_NONE: return u"REG_NONE";
    default: return u"type " + std::u16string(AsU16(std::to_wstring(type)));
  }
}

PolicyRegistryValue ValueOf(std::u16string name, DWORD type, const std::vector<BYTE>& data) {
  PolicyRegistryValue value;
  value.name = std::move(name);
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    value.kind = PolicyRegistryValue::Kind::kText;
    value.text.assign(reinterpret_cast<const char16_t*>(data.data()), data.size() / sizeof(char16_t));
    while (!value.text.empty() && value.text.back() == u'\0') value.text.pop_back();
  } else if (type == REG_DWORD && data.size() == sizeof(DWORD)) {
    value.kind = PolicyRegistryValue::Kind::kNumber;
    DWORD number = 0;
    std::memcpy(&number, data.data(), sizeof number);
    value.number = number;
  } else {
    value.kind = PolicyRegistryValue::Kind::kOther;
    value.text = TypeName(type);
  }
  return value;
}

}  // namespace

std::optional<PolicyKeyContents> ReadPolicyKey(PolicyHive hive, std::u16string_view key) {
  const std::u16string path = u"Software\\Policies\\" + std::u16string(key);
  Key opened;
  const LSTATUS status = RegOpenKeyExW(hive == PolicyHive::kMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
                                       AsWide(path.c_str()), 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, opened.Receive());
  if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND) return std::nullopt;
  PolicyKeyContents contents;
  if (status != ERROR_SUCCESS) {
    contents.problem = OsErrorMessage(static_cast<unsigned long>(status));
    return contents;
  }
  wchar_t name[16384];  // the longest value name the registry allows, and its NUL
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = 16384, type = 0, size = 0;
    LSTATUS result = RegEnumValueW(opened.get(), index, name, &nameLength, nullptr, &type, nullptr, &size);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS) {
      contents.values.clear();
      contents.problem = OsErrorMessage(static_cast<unsigned long>(result));
      break;
    }
    const std::u16string valueName(AsU16(name), nameLength);
    std::vector<BYTE> data(size);
    DWORD bytes = size;
    result = RegQueryValueExW(opened.get(), name, nullptr, &type, data.data(), &bytes);
    if (result != ERROR_SUCCESS) {
      contents.values.clear();
      contents.problem = OsErrorMessage(static_cast<unsigned long>(result));
      break;
    }
    data.resize(bytes);
    contents.values.push_back(ValueOf(valueName, type, data));
  }
  return contents;
}

}  // namespace platform
