/*
 * Checks a launcher installation and words each finding as a Check with an OK, WARN or FAIL
 * verdict, usually with the remedy in the text. The checks of the launcher file, the INI with its
 * log file, the URL schemes and the CRM logon share no state, so each can run without the others.
 * CheckSchemes gathers the registrations from the registry and passes them one at a time to
 * CheckSchemeRegistration, which judges a registration from its data and the file system.
 * FormatChecks and AnyFailed then turn the collected list into the report and a yes or no.
 */
#include "calllink/doctor_checks.h"

#include "base/error.h"
#include "base/text.h"
#include "calllink/explanation_text.h"
#include "calllink/paths.h"
#include "calllink/scheme.h"
#include "calllink/scheme_ownership.h"
#include "calllink/scheme_registration.h"
#include "calllink/shell_command.h"
#include "crm/connect.h"
#include "launcher/ini_path.h"
#include "logging/logger.h"
#include "platform/com_apartment.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/registry.h"

namespace calllink {
namespace {

// Repairing an MSI installation puts back its files and keys; the package is the one it was installed from.
std::u16string RepairCommand() {
  return u"msiexec /fa " + PackageName(kCalllinkBits);
}

Check Ok(std::u16string text) {
  return {Verdict::kOk, std::move(text)};
}
Check Warn(std::u16string text) {
  return {Verdict::kWarn, std::move(text)};
}
Check Fail(std::u16string text) {
  return {Verdict::kFail, std::move(text)};
}

std::u16string Quoted(std::u16string_view text) {
  return u"\"" + std::u16string(text) + u"\"";
}

// The first %NAME% left after expansion: a variable this environment does not have.
std::u16string UnexpandedVariable(std::u16string_view path) {
  // "%TEAM%\a.log" gives "%TEAM%", with its signs, for the message. A single "%" as in "100%.log"
  // and an empty "%%" name no variable and give an empty string.
  const std::size_t open = path.find(u'%');
  if (open == std::u16string_view::npos) return {};
  const std::size_t close = path.find(u'%', open + 1);
  if (close == std::u16string_view::npos || close == open + 1) return {};
  return std::u16string(path.substr(open, close - open + 1));
}

// Expects the value as written in the INI. Warnings add up and the checks go on, while a failure
// ends them because the next test would fail for the same reason. One path can therefore yield a
// warning about a variable and then an OK.
std::vector<Check> CheckLogFile(std::u16string_view written) {
  std::vector<Check> checks;
  if (written.empty()) {
    checks.push_back(
        Warn(u"FilePath is not set: log lines go to the debugger output (DebugView shows them); for a "
             u"file set FilePath, e.g. FilePath=%LOCALAPPDATA%\\Tarnvik\\launcher.log"));
    return checks;
  }
  const std::u16string path = ExpandLogFilePath(written);
  // Shows both forms when expansion changed the value, so the user recognises the INI's text and
  // also sees the real path.
  const std::u16string shown = path == written ? Quoted(path) : Quoted(written) + u" = " + Quoted(path);
  if (const std::u16string variable = UnexpandedVariable(path); !variable.empty()) {
    checks.push_back(Warn(u"FilePath " + shown + u": " + variable +
                          u" is not set here, so the launcher writes to a folder of that name; set the variable or "
                          u"write the path out"));
  }
  if (!IsAbsolutePath(path)) {
    checks.push_back(Warn(u"FilePath " + shown +
                          u" is relative: it is taken from the folder the launcher is started in, which for a "
                          u"clicked link is not its own; write a full path"));
  }
  const std::u16string folder = FolderOf(path);
  // FolderOf may return nothing for a bare file name; there is then no folder to test, and the
  // write test below decides.
  if (!folder.empty() && !platform::DirectoryExists(folder)) {
    checks.push_back(Fail(u"FilePath " + shown + u": the folder " + Quoted(folder) +
                          u" does not exist and the launcher does not create it; create it or change FilePath"));
    return checks;
  }
  std::u16string error;
  if (!platform::CanAppendToFile(path, &error)) {
    checks.push_back(Fail(u"FilePath " + shown + u": cannot be written: " + error +
                          u"; give the user write access or choose another file"));
    return checks;
  }
  checks.push_back(Ok(u"FilePath " + shown + u": folder present, file writable"));
  return checks;
}

}  // namespace

// Any width other than 32 gets the x64 name. "<version>" stays in the text for the reader to fill
// in.
std::u16string PackageName(int bits) {
  return bits == 32 ? u"launcher-<version>-x86.msi" : u"launcher-<version>-x64.msi";
}

Check CheckLauncherFile(std::u16string_view launcherPath) {
  if (platform::FileExists(launcherPath)) return Ok(u"launcher: " + std::u16string(launcherPath));
  return Fail(u"launcher: " + Quoted(launcherPath) + u" is missing; repair the installation (" + RepairCommand() +
              u", or install the MSI again); to check a launcher elsewhere, name it with --launcher PATH");
}

std::vector<Check> CheckIni(std::u16string_view launcherPath) {
  std::vector<Check> checks;
  const std::u16string ini = IniPathForModule(launcherPath);
  // Without the file there are no settings to judge, so this warning is the only finding. It is no
  // failure, since the launcher still runs without an INI.
  if (!platform::FileExists(ini)) {
    checks.push_back(Warn(u"INI: " + Quoted(ini) +
                          u" is missing: the launcher logs errors to the debugger output only; copy "
                          u"launcher.ini.sample to launcher.ini"));
    return checks;
  }
  checks.push_back(Ok(u"INI: " + ini));

  // The empty default makes a missing key and an empty value look alike, and both are reported as
  // the ERROR level.
  const std::u16string level = platform::ReadProfileString(ini, u"Logging", u"Level", u"");
  if (level.empty()) {
    checks.push_back(Ok(u"Level is not set: ERROR (errors only)"));
  } else if (LogLevelFromText(level)) {
    checks.push_back(Ok(u"Level=" + level));
  } else {
    checks.push_back(
        Warn(u"Level=" + level + u" is no level, so the launcher takes ERROR; write DEBUG, INFO, WARN or ERROR"));
  }
  for (Check& check : CheckLogFile(platform::ReadProfileString(ini, u"Logging", u"FilePath", u"")))
    checks.push_back(std::move(check));
  return checks;
}

// Returns the first finding, so the order of the tests is part of the result: problems of the
// scheme itself come before conflicts with other programs, and these before the details of the
// command. Later tests also rely on earlier ones having passed. A registration gets OK only after
// it has passed them all.
Check CheckSchemeRegistration(const SchemeRegistration& registration, std::u16string_view launcherPath) {
  const std::u16string& scheme = registration.scheme;
  const std::u16string hive = platform::ClassesHiveName(registration.machineWide ? platform::ClassesHive::kMachine
                                                                                 : platform::ClassesHive::kUser);
  const std::u16string name = u"scheme " + scheme + u" (" + hive + u"\\" + scheme + u")";
  const std::u16string allUsers = registration.machineWide ? u" --all-users" : u"";
  // A machine-wide key needs --all-users in the advised command, or calllink would look in the
  // user's keys, and writing there takes administrator rights.
  const std::u16string undo = u"; undo it with calllink unregister --scheme " + scheme + allUsers +
                              (registration.machineWide ? u" (as administrator)" : u"");
  const std::u16string rewrite = u"; write it again with calllink register --scheme " + scheme + allUsers +
                                 u", or repair the installation (" + RepairCommand() + u")";
  const std::u16string command = Quoted(registration.command);

  if (std::optional<std::u16string> problem = SchemeProblem(scheme))
    return Fail(name + u": " + *problem + u"; links of it never reach the launcher" + undo);
  if (IsReservedScheme(scheme)) {
    return Fail(name +
                u": the launcher has taken over a scheme of Windows or the browsers, so all of its links "
                u"start the launcher" +
                undo);
  }
  // Set means that another program owns the same scheme in the other hive. An empty string is a
  // different case from no value: the other key exists but has no command to show.
  if (registration.otherProgramsCommand) {
    const std::u16string otherHive = platform::ClassesHiveName(
        registration.machineWide ? platform::ClassesHive::kUser : platform::ClassesHive::kMachine);
    const std::u16string other =
        otherHive + u"\\" + scheme + u" (another program's" +
        (registration.otherProgramsCommand->empty() ? std::u16string(u")")
                                                    : u": " + Quoted(*registration.otherProgramsCommand) + u")");
    // Windows lets a user's class key win over the machine's. If ours is the user's key, another
    // program loses its links, hence FAIL; if ours is the machine's, only this user's links go
    // elsewhere, hence WARN.
    if (!registration.machineWide) {
      return Fail(name + u": takes the scheme over from " + other +
                  u"; this user's key overrides the machine's, so the other program no longer gets its links" + undo);
    }
    return Warn(name + u": for this user " + other +
                u" overrides it, so this user's links of the scheme start that program");
  }

  const ShellCommand split = SplitShellCommand(registration.command);
  if (split.meantProgram.empty()) return Fail(name + u": the command " + command + u" names no program" + rewrite);
  // For C:\Program Files\X\launcher.exe without quotes, Windows tries the text up to the first
  // blank as a program, so C:\Program.exe would be started if it existed.
  if (split.ProgramPathIsAmbiguous()) {
    return Fail(name + u": the command " + command + u" does not quote the program's path, which has blanks: Windows " +
                u"may start " + Quoted(split.program + u".exe") + u" instead" + rewrite);
  }
  if (!platform::FileExists(split.meantProgram)) {
    // When the missing file is this launcher, only a repair helps. For another copy, removing the
    // scheme is offered too, as that copy may be gone for good.
    if (SamePath(split.meantProgram, launcherPath)) {
      return Fail(name + u": starts " + Quoted(split.meantProgram) +
                  u", which does not exist; repair the installation (" + RepairCommand() +
                  u", or install the MSI again)");
    }
    return Fail(name + u": starts " + Quoted(split.meantProgram) +
                u", which does not exist; repair that installation, " +
                u"or remove the scheme with calllink unregister --scheme " + scheme + allUsers);
  }

  const std::vector<std::u16string>& arguments = split.arguments;
  // Finds the first argument that holds %1. With --open "%1" it stops at index 1, which is
  // reported below because the launcher reads its link from the first argument.
  std::size_t link = 0;
  while (link < arguments.size() && arguments[link].find(u"%1") == std::u16string::npos) ++link;
  if (link == arguments.size())
    return Fail(name + u": the command " + command + u" does not pass the link (\"%1\")" + rewrite);
  if (link > 0) {
    return Fail(name + u": the command " + command + u" passes " + Quoted(arguments[0]) +
                u" first, and the launcher takes its first argument for the link" + rewrite);
  }
  // Here link is 0, so at least one argument exists. The arguments keep their quotes: "%1" passes,
  // while a bare %1 or one with text around it fails.
  if (arguments[0] != u"\"%1\"") {
    return Fail(name + u": the command " + command + u" does not quote %1, so a link with a space is cut at the space" +
                rewrite);
  }
  // Extra arguments do not stop the link from arriving, so they are a warning; they are joined
  // with blanks to be shown as one text.
  if (arguments.size() > 1) {
    std::u16string extra;
    for (std::size_t i = 1; i < arguments.size(); ++i) extra += (i > 1 ? u" " : u"") + arguments[i];
    return Warn(name + u": the command " + command + u" passes more arguments, " + Quoted(extra) +
                u", which the launcher ignores" + rewrite);
  }
  // Reached when the unquoted path was not found ambiguous, so the command works today and a
  // warning is enough.
  if (!split.programQuoted) return Warn(name + u": the program is not quoted in " + command + rewrite);
  if (!SamePath(split.meantProgram, launcherPath)) {
    return Warn(name + u": starts another copy of the launcher, " + split.meantProgram + u" (this one is " +
                std::u16string(launcherPath) + u")");
  }
  return Ok(name + u": " + registration.command);
}

std::vector<Check> CheckSchemes(std::u16string_view launcherPath) {
  std::vector<Check> checks;
  // An empty list here means there was nothing to check. Leaving early keeps the failure about a
  // missing scheme, further down, from appearing where there is no class registry.
  if (!platform::ClassesRegistryAvailable()) return checks;
  const std::unique_ptr<ClassesStore> user = SystemClassesStore(platform::ClassesHive::kUser);
  const std::unique_ptr<ClassesStore> machine = SystemClassesStore(platform::ClassesHive::kMachine);
  // A scheme registered in both hives is judged twice, once per key, and each time the other hive
  // is searched for a rival.
  for (platform::ClassesHive hive : {platform::ClassesHive::kUser, platform::ClassesHive::kMachine}) {
    const bool machineWide = hive == platform::ClassesHive::kMachine;
    ClassesStore& store = machineWide ? *machine : *user;
    ClassesStore& other = machineWide ? *user : *machine;
    for (const std::u16string& scheme : platform::ClassesKeyNames(hive)) {
      // Only URL schemes, and keys this project marked: enough for every registration it wrote.
      if (!store.Read(scheme, u"URL Protocol") && !store.Read(scheme, kOwnerMarkerName)) continue;
      const SchemeKey key = ReadSchemeKey(store, scheme);
      // Keys of other programs are passed over: a scheme of theirs is of interest only when we
      // hold the same name in the other hive.
      if (OwnerOf(key, launcherPath) != Owner::kUs) continue;
      // A key without a command is not dropped but passed on with an empty one, so that the check
      // can report it.
      SchemeRegistration registration{scheme, machineWide, key.command.value_or(u""), std::nullopt};
      const SchemeKey otherKey = ReadSchemeKey(other, scheme);
      if (OwnerOf(otherKey, launcherPath) == Owner::kAnother)
        registration.otherProgramsCommand = otherKey.command.value_or(u"");
      checks.push_back(CheckSchemeRegistration(registration, launcherPath));
    }
  }
  if (checks.empty()) {
    checks.push_back(
        Fail(u"no URL scheme starts this launcher, so clicked links do nothing; install the MSI or run "
             u"calllink register"));
  }
  return checks;
}

Check CheckCrmConnection() {
  // Declared outside the try block so that it outlives app: the COM pointer is released while the
  // apartment still exists, on success and when an exception is thrown.
  platform::ScopedComApartment apartment;
  try {
    ComPtr<ICrmApplication> app = ConnectCrm();
    const SessionInfo session = ReadSessionInfo(*app);
    return Ok(u"CRM: connected and logged on (user " + session.UserId() + u")");
  } catch (const Error& error) {
    return Fail(u"CRM: connecting or logging on failed: " + error.ClassName() + u": " + error.Message() +
                u"; start the CRM client once as this user and try again");
  }
}

// The labels are padded to six characters so the texts line up. The closing line is written even
// for an empty list, and one failure with two warnings gives "doctor: 1 FAIL, 2 WARN".
std::u16string FormatChecks(const std::vector<Check>& checks) {
  std::u16string text;
  int warnings = 0, failures = 0;
  for (const Check& check : checks) {
    switch (check.verdict) {
      case Verdict::kOk: text += u"OK    "; break;
      case Verdict::kWarn:
        text += u"WARN  ";
        ++warnings;
        break;
      case Verdict::kFail:
        text += u"FAIL  ";
        ++failures;
        break;
    }
    text += Plain(check.text) + u"\n";
  }
  auto count = [](int n, std::u16string_view word) {
    return Utf8ToUtf16(std::to_string(n)) + u" " + std::u16string(word);
  };
  text += u"doctor: " + count(failures, u"FAIL") + u", " + count(warnings, u"WARN") + u"\n";
  return text;
}

// Warnings do not count, and an empty list has not failed.
bool AnyFailed(const std::vector<Check>& checks) {
  for (const Check& check : checks)
    if (check.verdict == Verdict::kFail) return true;
  return false;
}

}  // namespace calllink
