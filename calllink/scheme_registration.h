// Registering a URL scheme for the launcher: the keys the MSI writes, written by calllink for a copy run
// without it. Only the scheme's own key is ever touched, and only when it is the launcher's.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calllink/command.h"
#include "calllink/scheme_ownership.h"
#include "platform/registry.h"

namespace calllink {

// The class registrations of one hive; the system's, or a map in tests.
class ClassesStore {
 public:
  virtual ~ClassesStore() = default;
  virtual std::u16string Name() const = 0;  // HKCU\Software\Classes
  virtual std::optional<std::u16string> Read(std::u16string_view key, std::u16string_view name) = 0;
  virtual bool KeyExists(std::u16string_view key) = 0;
  virtual std::vector<std::u16string> SubkeyNames(std::u16string_view key) = 0;
  virtual platform::RegistryResult Write(std::u16string_view key, std::u16string_view name,
                                         std::u16string_view value) = 0;
  virtual platform::RegistryResult DeleteTree(std::u16string_view key) = 0;
};

std::unique_ptr<ClassesStore> SystemClassesStore(platform::ClassesHive hive);

// The scheme's key as people read it: "HKCU\Software\Classes\tarnvik".
std::u16string SchemeKeyName(const ClassesStore& store, std::u16string_view scheme);

SchemeKey ReadSchemeKey(ClassesStore& store, std::u16string_view scheme);

// Why the launcher at `launcherPath` may not take `scheme`, or none when it may: a refused name (see
// SchemeRefusal), or a key of another program in either hive. Windows merges the user's classes over
// the machine's, so a per-user key would override another program's machine-wide one and a machine-wide
// key would sit under another program's per-user one: both hives count, whichever is written.
std::optional<std::u16string> RegistrationRefusal(ClassesStore& target, ClassesStore& other, std::u16string_view scheme,
                                                  std::u16string_view launcherPath);

// Where register remembers the schemes it registered, one key each below it, named like the scheme, its
// default value the launcher's path: calllink's own, beside the values the MSI keeps under
// Tarnvik.Launcher (its "Scheme" among them, which only the MSI writes and removes).
inline constexpr char16_t kRegisteredSchemesKey[] = u"Tarnvik.Launcher\\Registered by calllink";

// The schemes register remembered in `store`, as they were written.
std::vector<std::u16string> SchemesRegisteredByCalllink(ClassesStore& store);

// Writes `scheme` into `target` for `launcherPath`: "<scheme>" = "URL:<scheme>" with an empty "URL Protocol"
// and the marker, DefaultIcon = "<launcher>,0", shell\open\command = "<launcher>" "%1", and remembers it
// below kRegisteredSchemesKey. Refuses (exit 1) what RegistrationRefusal refuses, changing nothing. Returns
// the exit code.
int RegisterScheme(ClassesStore& target, ClassesStore& other, std::u16string_view scheme,
                   std::u16string_view launcherPath, CommandOutput& output);
// Removes the scheme's key from `target` when it is the launcher's; leaves another program's alone and
// says so, and names what the other hive holds for the scheme. Forgets the scheme in `target` with its key
// or when the key is gone.
int UnregisterScheme(ClassesStore& target, ClassesStore& other, std::u16string_view scheme,
                     std::u16string_view launcherPath, CommandOutput& output);

}  // namespace calllink
