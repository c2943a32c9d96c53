/*
 * Finds launcher.ini files that no launcher reads and words the warning for a scheme registered
 * twice. The folders to search are gathered from the environment and from registry values, then
 * passed with a file test to the overload that judges them. That overload asks about files only
 * through the test it is given, so it can run on made-up folders. Whatever is reported here is a
 * warning, not a failure.
 */
#include "calllink/doctor_packages.h"

#include "calllink/paths.h"
#include "launcher/ini_path.h"
#include "launcher/policy_source.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/registry.h"

namespace calllink {
namespace {

constexpr char16_t kInstallFolderName[] = u"Tarnvik Launcher";
// The packages' own key below the classes (launcher.wxs), beside the schemes.
constexpr char16_t kInstallationKey[] = u"Tarnvik.Launcher";
// The values below Tarnvik.Launcher in which the x64 and the x86 package remember their folders.
constexpr const char16_t* kRememberedFolders[] = {u"InstallDir", u"InstallDirX86"};

// Stops at three characters so that a drive's root keeps its slash: `C:\Apps\` becomes `C:\Apps`,
// but `C:\` stays, as `C:` alone would mean the current folder of that drive.
std::u16string WithoutSlash(std::u16string folder) {
  while (folder.size() > 3 && (folder.back() == u'\\' || folder.back() == u'/')) folder.pop_back();
  return folder;
}

}  // namespace

std::vector<Check> CheckLeftOverIni(std::u16string_view launcherPath, const std::vector<std::u16string>& folders,
                                    const std::function<bool(std::u16string_view path)>& fileExists) {
  std::vector<Check> checks;
  const std::u16string own = FolderOf(launcherPath);
  std::vector<std::u16string> seen;
  for (const std::u16string& candidate : folders) {
    const std::u16string folder = WithoutSlash(candidate);
    // An empty text, as from a blank registry value, names no folder, and the launcher's own INI
    // is the one in use.
    if (folder.empty() || SamePath(folder, own)) continue;
    bool again = false;
    // The same folder can come from a variable and from a remembered value; it must give one
    // warning, not two.
    for (const std::u16string& earlier : seen) again = again || SamePath(earlier, folder);
    if (again) continue;
    seen.push_back(folder);
    const std::u16string ini = JoinPath(folder, u"launcher.ini");
    // A launcher.exe beside the INI would read it, so only an INI on its own is reported.
    if (!fileExists(ini) || fileExists(JoinPath(folder, u"launcher.exe"))) continue;
    checks.push_back({Verdict::kWarn, u"launcher.ini is left in " + folder +
                                          u", where no launcher reads it (the other package's folder?): this "
                                          u"launcher reads " +
                                          IniPathForModule(launcherPath) +
                                          u"; move the file here if its settings and [Policy] are still meant"});
  }
  return checks;
}

std::vector<Check> CheckLeftOverIni(std::u16string_view launcherPath) {
  std::vector<std::u16string> folders;
  // A 64-bit Windows has all three, the last repeating one of the others; a 32-bit one has only
  // `%ProgramFiles%`.
  for (const char16_t* variable : {u"%ProgramW6432%", u"%ProgramFiles(x86)%", u"%ProgramFiles%"}) {
    const std::optional<std::u16string> folder = platform::ExpandEnvironmentVariables(variable);
    // A percent sign still there is taken to mean that the variable is not defined, so the text is
    // no path.
    if (folder && !folder->empty() && folder->find(u'%') == std::u16string::npos)
      folders.push_back(JoinPath(*folder, kInstallFolderName));
  }
  for (const platform::ClassesHive hive : {platform::ClassesHive::kUser, platform::ClassesHive::kMachine})
    for (const char16_t* value : kRememberedFolders)
      if (const std::optional<std::u16string> folder = platform::ReadClassesString(hive, kInstallationKey, value))
        folders.push_back(*folder);
  return CheckLeftOverIni(launcherPath, folders, [](std::u16string_view path) { return platform::FileExists(path); });
}

// Only words the warning: the caller must already know that both keys exist and start different
// programs.
Check CheckShadowedScheme(std::u16string_view scheme, std::u16string_view userProgram,
                          std::u16string_view machineProgram, bool machinePolicy) {
  const std::u16string name(scheme);
  std::u16string text = u"scheme " + name + u": the user's registration (" +
                        platform::ClassesHiveName(platform::ClassesHive::kUser) + u"\\" + name +
                        u") shadows the machine's (" + platform::ClassesHiveName(platform::ClassesHive::kMachine) +
                        u"\\" + name + u"): clicked links start " + std::u16string(userProgram) + u", not " +
                        std::u16string(machineProgram) + u"; ";
  if (machinePolicy) {
    text += GroupPolicySourceName(platform::PolicyHive::kMachine) + u" binds that copy too";
  } else {
    text +=
        u"no machine Group Policy binds it, so that copy obeys only its own launcher.ini's [Policy]: set the "
        u"policy by Group Policy (docs/deploy.md), or remove the user's registration (calllink unregister "
        u"--scheme " +
        name + u", run beside that copy)";
  }
  return {Verdict::kWarn, text};
}

}  // namespace calllink
