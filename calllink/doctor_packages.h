// What installations leave behind that doctor points out: a launcher.ini in another installation's
// program folder (the x64 and x86 packages install to different ones), and a user's registration of a
// scheme that shadows the machine's (a per-user or portable copy clicked instead of the installed one).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "calllink/doctor_checks.h"

namespace calllink {

// WARN for each of `folders` (other than the launcher's own) holding a launcher.ini but no launcher.exe:
// no launcher reads it, and its settings and [Policy] apply nowhere.
std::vector<Check> CheckLeftOverIni(std::u16string_view launcherPath, const std::vector<std::u16string>& folders,
                                    const std::function<bool(std::u16string_view path)>& fileExists);
// The same for the program folders of both packages and the folders the packages remembered.
std::vector<Check> CheckLeftOverIni(std::u16string_view launcherPath);

// WARN: the user's key for the scheme starts another launcher than the machine's, so clicked links start
// that one; says whether the machine's Group Policy binds it anyway.
Check CheckShadowedScheme(std::u16string_view scheme, std::u16string_view userProgram,
                          std::u16string_view machineProgram, bool machinePolicy);

}  // namespace calllink
