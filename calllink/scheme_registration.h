// Registering a URL scheme for the launcher: the keys the MSI writes, written by calllink for a copy run
// without it. Only the scheme's own key is ever touched.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "calllink/command.h"
#include "platform/registry.h"

namespace calllink {

// The class registrations of one hive; the system's, or a map in tests.
class ClassesStore {
 public:
  virtual ~ClassesStore() = default;
  virtual std::u16string Name() const = 0;  // HKCU\Software\Classes
  virtual std::optional<std::u16string> Read(std::u16string_view key, std::u16string_view name) = 0;
  virtual bool KeyExists(std::u16string_view key) = 0;
  virtual platform::RegistryResult Write(std::u16string_view key, std::u16string_view name,
                                         std::u16string_view value) = 0;
  virtual platform::RegistryResult DeleteTree(std::u16string_view key) = 0;
};

std::unique_ptr<ClassesStore> SystemClassesStore(platform::ClassesHive hive);

// `scheme` (valid) starts `launcherPath`: "<scheme>" = "URL:<scheme>" with an empty "URL Protocol",
// DefaultIcon = "<launcher>,0", shell\open\command = "<launcher>" "%1". A scheme already registered to
// another program than a launcher.exe is refused. Returns the exit code.
int RegisterScheme(ClassesStore& store, std::u16string_view scheme, std::u16string_view launcherPath,
                   CommandOutput& output);
// Removes the scheme's key when it starts a launcher.exe; refuses one of another program.
int UnregisterScheme(ClassesStore& store, std::u16string_view scheme, CommandOutput& output);

}  // namespace calllink
