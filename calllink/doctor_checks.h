// The checks of "calllink doctor": each says what it found and, when something is wrong, what to do.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calllink {

enum class Verdict { kOk, kWarn, kFail };

// calllink's own bitness, which the launcher of its installation shares: 64 or 32.
inline constexpr int kCalllinkBits = static_cast<int>(sizeof(void*) * 8);
// The MSI of the launcher of that bitness, as people name it: launcher-<version>-x64.msi or -x86.msi.
std::u16string PackageName(int bits);

struct Check {
  Verdict verdict;
  std::u16string text;
};

// The launcher's file itself.
Check CheckLauncherFile(std::u16string_view launcherPath);

// launcher.ini beside the launcher, read as the launcher reads it: found; Level understood; FilePath
// expanded, its folder present and the file writable (tested without writing a line).
std::vector<Check> CheckIni(std::u16string_view launcherPath);

// One scheme's registration of the launcher, as doctor found it.
struct SchemeRegistration {
  std::u16string scheme;
  bool machineWide = false;  // HKLM, else HKCU
  std::u16string command;    // shell\open\command
  // The open command of another program's key for the same scheme in the other hive, if there is one
  // ("" for a key without one).
  std::optional<std::u16string> otherProgramsCommand;
};
// The command split as Windows splits it: the program quoted when its path has blanks, present, "%1"
// quoted and first; no scheme of Windows or the browsers, and no other program's scheme taken over.
Check CheckSchemeRegistration(const SchemeRegistration& registration, std::u16string_view launcherPath);
// Every scheme of the user's and the machine's class registrations that this project wrote (see
// scheme_ownership.h); none on a system without them.
std::vector<Check> CheckSchemes(std::u16string_view launcherPath);

// The CRM's class: doctor_crm_class.h.
// The CRM object created and logged on.
Check CheckCrmConnection();

// "OK    text" lines and a summary line. Texts from the registry and the INI may hold anything: control
// characters are written as escapes, so no line can be broken or forged.
std::u16string FormatChecks(const std::vector<Check>& checks);
bool AnyFailed(const std::vector<Check>& checks);

}  // namespace calllink
