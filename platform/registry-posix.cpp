#include "platform/registry.h"

namespace platform {
namespace {

RegistryResult Unsupported() {
  return {RegistryStatus::kUnsupported, u"this system has no registry of classes (Windows only)"};
}

}  // namespace

bool ClassesRegistryAvailable() {
  return false;
}

std::u16string ClassesHiveName(ClassesHive hive) {
  return hive == ClassesHive::kUser ? u"HKCU\\Software\\Classes" : u"HKLM\\Software\\Classes";
}

std::vector<RegistryView> ClassesRegistryViews() {
  return {};
}

// The view makes no difference here: kUser with "CLSID" gives HKCU\Software\Classes\CLSID for
// either one.
std::u16string ClassesKeyName(ClassesHive hive, RegistryView, std::u16string_view key) {
  return ClassesHiveName(hive) + u"\\" + std::u16string(key);
}

std::optional<std::u16string> ReadClassesString(ClassesHive, std::u16string_view, std::u16string_view) {
  return std::nullopt;
}

std::optional<std::u16string> ReadClassesString(ClassesHive, RegistryView, std::u16string_view, std::u16string_view) {
  return std::nullopt;
}

bool ClassesKeyExists(ClassesHive, std::u16string_view) {
  return false;
}

std::vector<std::u16string> ClassesKeyNames(ClassesHive, std::u16string_view) {
  return {};
}

RegistryResult WriteClassesString(ClassesHive, std::u16string_view, std::u16string_view, std::u16string_view) {
  return Unsupported();
}

RegistryResult DeleteClassesKey(ClassesHive, std::u16string_view) {
  return Unsupported();
}

}  // namespace platform
