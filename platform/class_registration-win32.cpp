/*
 * Gathers a class's registered servers by reading the default value of its server keys in each
 * registry view, hive and server kind. The loop nesting fixes the order of the result: within a
 * view the user's entries come before the machine's, and in-process before local ones. A class
 * registered nowhere gives an empty list.
 */
#include "platform/class_registration.h"

#include "platform/environment.h"
#include "platform/registry.h"

namespace platform {

std::vector<ClassServer> FindClassServers(std::u16string_view clsid) {
  const std::u16string classKey = u"CLSID\\" + std::u16string(clsid);
  std::vector<ClassServer> servers;
  for (RegistryView view : ClassesRegistryViews()) {
    for (ClassesHive hive : {ClassesHive::kUser, ClassesHive::kMachine}) {
      for (ClassServerKind kind : {ClassServerKind::kInProcess, ClassServerKind::kLocal}) {
        const std::u16string key =
            classKey + (kind == ClassServerKind::kLocal ? u"\\LocalServer32" : u"\\InprocServer32");
        std::optional<std::u16string> value = ReadClassesString(hive, view, key, u"");
        if (!value || value->empty()) continue;
        // If expansion fails, the text stays as the registry holds it.
        if (std::optional<std::u16string> expanded = ExpandEnvironmentVariables(*value)) value = std::move(expanded);
        servers.push_back({kind, view == RegistryView::k64Bit ? 64 : 32, std::move(*value),
                           ClassesKeyName(hive, view, key), hive == ClassesHive::kUser});
      }
    }
  }
  return servers;
}

// "HKCU and HKLM \Software\Classes\CLSID\{...} and \Software\Classes\WOW6432Node\CLSID\{...}".
std::u16string ClassRegistrationPlaces(std::u16string_view clsid) {
  constexpr std::u16string_view kHive = u"HKLM";
  std::u16string places = u"HKCU and HKLM ";
  for (RegistryView view : ClassesRegistryViews()) {
    // The opening text ends in a blank, so the first place gets no " and " before it.
    if (places.back() != u' ') places += u" and ";
    // Cuts the four characters of "HKLM", since the opening text already names both hives.
    places += ClassesKeyName(ClassesHive::kMachine, view, u"CLSID\\" + std::u16string(clsid)).substr(kHive.size());
  }
  return places;
}

}  // namespace platform
