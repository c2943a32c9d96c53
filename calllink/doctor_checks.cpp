#include "calllink/doctor_checks.h"

#include "base/error.h"
#include "base/text.h"
#include "calllink/paths.h"
#include "calllink/scheme.h"
#include "calllink/shell_command.h"
#include "crm/connect.h"
#include "launcher/ini_path.h"
#include "logging/logger.h"
#include "platform/class_registration.h"
#include "platform/com_apartment.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/registry.h"

namespace calllink {
namespace {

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
  const std::size_t open = path.find(u'%');
  if (open == std::u16string_view::npos) return {};
  const std::size_t close = path.find(u'%', open + 1);
  if (close == std::u16string_view::npos || close == open + 1) return {};
  return std::u16string(path.substr(open, close - open + 1));
}

std::vector<Check> CheckLogFile(std::u16string_view written) {
  std::vector<Check> checks;
  if (written.empty()) {
    checks.push_back(
        Warn(u"FilePath is not set: log lines go to the debugger output (DebugView shows them); for a "
             u"file set FilePath, e.g. FilePath=%LOCALAPPDATA%\\Tarnvik\\launcher.log"));
    return checks;
  }
  const std::u16string path = ExpandLogFilePath(written);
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

Check CheckLauncherFile(std::u16string_view launcherPath) {
  if (platform::FileExists(launcherPath)) return Ok(u"launcher: " + std::u16string(launcherPath));
  return Fail(u"launcher: " + Quoted(launcherPath) +
              u" is missing; keep calllink in the launcher's folder or name it with --launcher PATH");
}

std::vector<Check> CheckIni(std::u16string_view launcherPath) {
  std::vector<Check> checks;
  const std::u16string ini = IniPathForModule(launcherPath);
  if (!platform::FileExists(ini)) {
    checks.push_back(Warn(u"INI: " + Quoted(ini) +
                          u" is missing: the launcher logs errors to the debugger output only; copy "
                          u"launcher.ini.sample to launcher.ini"));
    return checks;
  }
  checks.push_back(Ok(u"INI: " + ini));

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

Check CheckSchemeCommand(std::u16string_view scheme, std::u16string_view where, std::u16string_view command,
                         std::u16string_view launcherPath) {
  const std::u16string name = u"scheme " + std::u16string(scheme) + u" (" + std::u16string(where) + u")";
  const std::u16string fix = u"; run calllink register --scheme " + std::u16string(scheme) +
                             (where.starts_with(u"HKLM") ? u" --all-users" : u"") + u", or reinstall";
  if (std::optional<std::u16string> problem = SchemeProblem(scheme))
    return Fail(name + u": " + *problem + u"; links of it never reach the launcher");
  const ShellCommand split = SplitShellCommand(command);
  if (split.program.empty()) return Fail(name + u": the command " + Quoted(command) + u" names no program" + fix);
  if (!platform::FileExists(split.program))
    return Fail(name + u": starts " + Quoted(split.program) + u", which does not exist" + fix);
  if (split.arguments != u"\"%1\"") {
    const bool unquoted = split.arguments.find(u"%1") != std::u16string::npos;
    return Fail(name + u": the command " + Quoted(command) +
                (unquoted ? u" does not quote %1, so a link with a space is cut at the space"
                          : u" does not pass the link (\"%1\")") +
                fix);
  }
  if (!split.programQuoted) return Warn(name + u": the program is not quoted in " + Quoted(command) + fix);
  if (!SamePath(split.program, launcherPath))
    return Warn(name + u": starts another copy of the launcher, " + split.program + u" (this one is " +
                std::u16string(launcherPath) + u")");
  return Ok(name + u": " + std::u16string(command));
}

std::vector<Check> CheckSchemes(std::u16string_view launcherPath) {
  std::vector<Check> checks;
  if (!platform::ClassesRegistryAvailable()) return checks;
  for (platform::ClassesHive hive : {platform::ClassesHive::kUser, platform::ClassesHive::kMachine}) {
    for (const std::u16string& scheme : platform::ClassesKeyNames(hive)) {
      if (!platform::ReadClassesString(hive, scheme, u"URL Protocol")) continue;
      const std::optional<std::u16string> command =
          platform::ReadClassesString(hive, scheme + u"\\shell\\open\\command", u"");
      if (!command || !StartsProgramNamed(*command, FileNameOf(launcherPath))) continue;
      checks.push_back(
          CheckSchemeCommand(scheme, platform::ClassesHiveName(hive) + u"\\" + scheme, *command, launcherPath));
    }
  }
  if (checks.empty()) {
    checks.push_back(
        Fail(u"no URL scheme starts this launcher, so clicked links do nothing; install the MSI or run "
             u"calllink register"));
  }
  return checks;
}

Check CheckCrmClass() {
  const std::optional<platform::ClassServer> server = platform::FindClassServer(kCrmApplicationClsidText);
  const std::u16string name = u"CRM class " + std::u16string(kCrmApplicationClsidText);
  if (!server) {
    return Fail(name + u" is not registered (looked in " + platform::ClassRegistrationPlaces(kCrmApplicationClsidText) +
                u"); install the CRM client on this computer");
  }
  if (!platform::FileExists(server->file)) {
    return Fail(name + u": its server " + Quoted(server->file) + u" (" + server->registeredAt +
                u") does not exist; repair the CRM client's installation");
  }
  return Ok(name + u": " + server->file + u" (" + server->registeredAt + u")");
}

Check CheckCrmConnection() {
  platform::ScopedComApartment apartment;
  try {
    ComPtr<ICrmApplication> app = ConnectCrm();
    const SessionInfo session = ReadSessionInfo(*app.Get());
    return Ok(u"CRM: connected and logged on (user " + session.UserId() + u")");
  } catch (const Error& error) {
    return Fail(u"CRM: connecting or logging on failed: " + error.ClassName() + u": " + error.Message() +
                u"; start the CRM client once as this user and try again");
  }
}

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
    text += check.text + u"\n";
  }
  auto count = [](int n, std::u16string_view word) {
    return Utf8ToUtf16(std::to_string(n)) + u" " + std::u16string(word);
  };
  text += u"doctor: " + count(failures, u"FAIL") + u", " + count(warnings, u"WARN") + u"\n";
  return text;
}

bool AnyFailed(const std::vector<Check>& checks) {
  for (const Check& check : checks)
    if (check.verdict == Verdict::kFail) return true;
  return false;
}

}  // namespace calllink
