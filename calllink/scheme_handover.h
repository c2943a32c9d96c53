// A scheme's key that another program took over while the launcher was installed: its open command
// rewritten (the launcher's marker still there), or the key written anew. Windows Installer's uninstall
// removes every value the package once wrote, whatever it holds now, which would break that program's
// links; so the values are read before and written back afterwards. OwnerOf decides, as it does for
// "calllink unregister".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calllink/scheme_registration.h"
#include "platform/registry.h"

namespace calllink {

// The values of the package's Registry table that another program's key holds now; not the marker,
// which is the launcher's alone.
struct KeptSchemeValues {
  platform::ClassesHive hive = platform::ClassesHive::kUser;
  std::u16string scheme;
  std::optional<std::u16string> name;         // the key's default value ("URL:crmlink")
  std::optional<std::u16string> urlProtocol;  // "URL Protocol"
  std::optional<std::u16string> icon;         // DefaultIcon's default value
  std::optional<std::u16string> command;      // shell\open\command's default value

  bool operator==(const KeptSchemeValues&) const = default;
};

// What to keep of `scheme` in `store` (the classes of `hive`): none when the key is missing or still
// the launcher's at `launcherPath`, or when `scheme` is no valid scheme (no key's path: "a\..\b").
std::optional<KeptSchemeValues> SchemeValuesToKeep(ClassesStore& store, platform::ClassesHive hive,
                                                   std::u16string_view scheme, std::u16string_view launcherPath);

// As CustomActionData: the hive ("HKCU" or "HKLM"), the scheme, then each value (action_data.h).
std::u16string EncodeKeptSchemeValues(const KeptSchemeValues& values);
// None when the text is no such list or names no valid scheme.
std::optional<KeptSchemeValues> DecodeKeptSchemeValues(std::u16string_view data);

// Writes the kept values back into `store`; a line for each one that could not be written.
std::vector<std::u16string> RestoreSchemeValues(ClassesStore& store, const KeptSchemeValues& values);

}  // namespace calllink
