// The checks of "calllink doctor": each says what it found and, when something is wrong, what to do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace calllink {

enum class Verdict { kOk, kWarn, kFail };

struct Check {
  Verdict verdict;
  std::u16string text;
};

// The launcher's file itself.
Check CheckLauncherFile(std::u16string_view launcherPath);

// launcher.ini beside the launcher, read as the launcher reads it: found; Level understood; FilePath
// expanded, its folder present and the file writable (tested without writing a line).
std::vector<Check> CheckIni(std::u16string_view launcherPath);

// One scheme's registration, found at `where`, whose open command is `command`.
Check CheckSchemeCommand(std::u16string_view scheme, std::u16string_view where, std::u16string_view command,
                         std::u16string_view launcherPath);
// Every scheme of the user's and the machine's class registrations that starts a launcher.exe; none on
// a system without them.
std::vector<Check> CheckSchemes(std::u16string_view launcherPath);

// The CRM's class registered, and its server's file present.
Check CheckCrmClass();
// The CRM object created and logged on.
Check CheckCrmConnection();

// "OK    text" lines and a summary line.
std::u16string FormatChecks(const std::vector<Check>& checks);
bool AnyFailed(const std::vector<Check>& checks);

}  // namespace calllink
