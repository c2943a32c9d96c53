#include "platform/class_registration.h"

#include "platform/environment.h"
#include "platform/registry.h"

namespace platform {
namespace {

// A LocalServer32 value is a command line: its program, quoted or up to the first blank.
std::u16string ProgramOf(std::u16string_view command) {
  if (!command.empty() && command.front() == u'"') {
    const std::size_t end = command.find(u'"', 1);
    return std::u16string(command.substr(1, end == std::u16string_view::npos ? end : end - 1));
  }
  return std::u16string(command.substr(0, command.find(u' ')));
}

}  // namespace

std::optional<ClassServer> FindClassServer(std::u16string_view clsid) {
  const std::u16string classKey = u"CLSID\\" + std::u16string(clsid);
  for (ClassesHive hive : {ClassesHive::kUser, ClassesHive::kMachine}) {
    for (const char16_t* kind : {u"InprocServer32", u"LocalServer32"}) {
      const std::u16string key = classKey + u"\\" + kind;
      std::optional<std::u16string> value = ReadClassesString(hive, key, u"");
      if (!value || value->empty()) continue;
      std::u16string file = std::u16string(kind) == u"LocalServer32" ? ProgramOf(*value) : *value;
      if (std::optional<std::u16string> expanded = ExpandEnvironmentVariables(file)) file = std::move(*expanded);
      return ClassServer{std::move(file), ClassesHiveName(hive) + u"\\" + key};
    }
  }
  return std::nullopt;
}

std::u16string ClassRegistrationPlaces(std::u16string_view clsid) {
  return u"HKCU and HKLM \\Software\\Classes\\CLSID\\" + std::u16string(clsid);
}

}  // namespace platform
