/*
 * Collects the schemes that start the launcher from two class stores, the user's and the
 * machine's. Every candidate passes AddOnce, so the list holds valid lower-case names without
 * duplicates. The order of the loops is the order of preference, because InstalledScheme takes the
 * first entry.
 */
#include "calllink/installed_schemes.h"

#include <algorithm>

#include "base/text.h"
#include "calllink/launcher_location.h"
#include "calllink/scheme.h"

namespace calllink {
namespace {

constexpr char16_t kInstallationKey[] = u"Tarnvik.Launcher";
constexpr char16_t kRememberedSchemeName[] = u"Scheme";

void AddOnce(std::vector<std::u16string>& schemes, std::u16string scheme) {
  if (SchemeProblem(scheme)) return;
  // Lower case comes before the search, so "ABC" and "abc" make one entry; an invalid name is
  // dropped without notice.
  scheme = AsciiLower(scheme);
  if (std::find(schemes.begin(), schemes.end(), scheme) == schemes.end()) schemes.push_back(std::move(scheme));
}

}  // namespace

std::vector<std::u16string> RegisteredSchemes(ClassesStore& user, ClassesStore& machine,
                                              std::u16string_view launcherPath) {
  std::vector<std::u16string> schemes;
  // A remembered scheme is taken without asking who owns its key, unlike the ones in the loops
  // below.
  for (ClassesStore* store : {&user, &machine})
    if (std::optional<std::u16string> remembered = RememberedScheme(*store)) AddOnce(schemes, *remembered);
  // What calllink register remembered, while the scheme's key is still the launcher's.
  for (ClassesStore* store : {&user, &machine})
    for (const std::u16string& scheme : SchemesRegisteredByCalllink(*store))
      if (OwnerOf(ReadSchemeKey(*store, scheme), launcherPath) == Owner::kUs) AddOnce(schemes, scheme);
  for (ClassesStore* store : {&user, &machine})
    if (OwnerOf(ReadSchemeKey(*store, kDefaultScheme), launcherPath) == Owner::kUs) AddOnce(schemes, kDefaultScheme);
  return schemes;
}

std::optional<std::u16string> RememberedScheme(ClassesStore& store) {
  return store.Read(kInstallationKey, kRememberedSchemeName);
}

std::vector<std::u16string> RegisteredSchemesHere() {
  // Returns before any store is opened; InstalledScheme then answers with the default scheme.
  if (!platform::ClassesRegistryAvailable()) return {};
  const std::unique_ptr<ClassesStore> user = SystemClassesStore(platform::ClassesHive::kUser);
  const std::unique_ptr<ClassesStore> machine = SystemClassesStore(platform::ClassesHive::kMachine);
  return RegisteredSchemes(*user, *machine, LauncherBesideCalllink());
}

std::u16string InstalledScheme(const std::vector<std::u16string>& registered) {
  return registered.empty() ? std::u16string(kDefaultScheme) : registered.front();
}

}  // namespace calllink
