// launcher.exe under Wine. The box watcher starts it with the command line a registered URL handler
// gives it ("launcher.exe" "link"), reads every message box it shows and presses OK, and reports the
// exit code; the session (prefix, wineserver, display) is the test run's, made by tests/wine/wine-env.sh.
#include "tests/e2e/wine_driver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "tests/e2e/driver.h"
#include "tests/support/process.h"

#ifndef WINE_ENV_FILE
#define WINE_ENV_FILE ""
#endif
#ifndef LAUNCHER_WINDOWS_BUILD_DIR
#define LAUNCHER_WINDOWS_BUILD_DIR ""
#endif

namespace wine {
namespace {

namespace fs = std::filesystem;

// Longer than the slowest start seen on a busy machine (fifty launchers at once, each waiting for the
// reference CRM's database), so only a program that really hangs is ended; the process timeout is
// longer than the watcher's own, so that the watcher ends a hung program itself.
constexpr int kWatcherTimeoutSeconds = 200;
constexpr std::chrono::seconds kProcessTimeout{240};

std::string EnvironmentOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

// The sessions started beside the current one (sibling state folders), read once.
const std::vector<Session>& SiblingSessions() {
  static const std::vector<Session> sessions = [] {
    std::vector<Session> found;
    const fs::path current = CurrentSession().stateDir;
    std::error_code error;
    if (current.empty() || !fs::is_directory(current.parent_path(), error)) return found;
    std::vector<fs::path> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(current.parent_path(), error))
      if (entry.path() != current && fs::exists(entry.path() / "wine.env")) folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) found.push_back(LoadSession(folder / "wine.env"));
    return found;
  }();
  return sessions;
}

std::string LocaleOf(const std::map<std::string, std::string>& environment) {
  for (const char* name : {"LC_ALL", "LANG"})
    if (auto it = environment.find(name); it != environment.end() && !it->second.empty()) return it->second;
  return "";
}

// The usual Windows quoting, which CommandLineToArgvW and the C runtime undo.
std::string QuoteArgument(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 't' ? '\t' : next == 'r' ? '\r' : next == 'n' ? '\n' : next;
  }
  return out;
}

// The watcher's report: box, exit, timeout and cannot-start lines.
void ReadReport(const fs::path& path, RunResult& result) {
  std::ifstream report(path, std::ios::binary);
  if (!report) {
    result.diagnostics += "the box watcher wrote no report\n";
    return;
  }
  for (std::string line; std::getline(report, line);) {
    const std::size_t tab = line.find('\t');
    const std::string kind = line.substr(0, tab);
    const std::string rest = tab == std::string::npos ? "" : line.substr(tab + 1);
    if (kind == "box") {
      const std::size_t textTab = rest.find('\t');
      result.captions.push_back(Unescape(rest.substr(0, textTab)));
      result.boxes.push_back(textTab == std::string::npos ? "" : Unescape(rest.substr(textTab + 1)));
    } else if (kind == "exit") {
      result.exitCode = static_cast<int>(std::stoll(rest));
    } else {
      result.diagnostics += "box watcher: " + line + "\n";
    }
  }
}

}  // namespace

Session LoadSession(const fs::path& envFile) {
  Session session;
  std::ifstream file(envFile);
  if (envFile.empty() || !file) {
    session.error = "no Wine session (" + envFile.string() +
                    " missing): the ctest fixture wine_session starts one (tests/wine/wine-env.sh start)";
    return session;
  }
  session.stateDir = envFile.parent_path();
  session.name = session.stateDir.filename().string();
  for (std::string line; std::getline(file, line);) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) session.environment[line.substr(0, equals)] = line.substr(equals + 1);
  }
  if (auto locale = session.environment.find("LC_ALL"); locale != session.environment.end())
    session.locale = locale->second;
  // A session started for another build of the programs (the 32-bit one) names it; the environment
  // still has the last word.
  auto build = session.environment.find("LAUNCHER_WINDOWS_BUILD_DIR");
  session.windowsBuildDir =
      EnvironmentOr("LAUNCHER_WINDOWS_BUILD_DIR",
                    build != session.environment.end() ? build->second.c_str() : LAUNCHER_WINDOWS_BUILD_DIR);
  if (build != session.environment.end()) session.environment.erase(build);
  if (auto servers = session.environment.find("CRM_SERVERS"); servers != session.environment.end()) {
    session.crmIsLocalServer = servers->second.find(".exe") != std::string::npos;
    if (session.crmIsLocalServer && servers->second.find(' ') == std::string::npos)
      session.crmServerProgram = servers->second;
    session.environment.erase(servers);
  }
  if (session.windowsBuildDir.empty()) session.error = "LAUNCHER_WINDOWS_BUILD_DIR is not set";
  return session;
}

namespace {

// The inodes of the listening sockets of an X display, from the kernel's table of Unix sockets: the
// abstract one ("@/tmp/.X11-unix/X<n>") and the file one.
std::set<std::string> ListeningSocketsOfDisplay(const std::string& number) {
  std::set<std::string> inodes;
  std::ifstream table("/proc/net/unix");
  const std::string file = "/tmp/.X11-unix/X" + number;
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    // Num RefCount Protocol Flags Type St Inode Path; state 01 with the accepting flag is a listener.
    std::istringstream fields(line);
    std::string num, refCount, protocol, flags, type, state, inode, path;
    if (!(fields >> num >> refCount >> protocol >> flags >> type >> state >> inode >> path)) continue;
    if ((path == file || path == "@" + file) && state == "01") inodes.insert(inode);
  }
  return inodes;
}

bool ProcessHoldsSocket(const std::string& pid, const std::set<std::string>& inodes) {
  std::error_code error;
  for (const fs::directory_entry& fd : fs::directory_iterator("/proc/" + pid + "/fd", error)) {
    const std::string target = fs::read_symlink(fd.path(), error).string();
    if (!error && target.starts_with("socket:[") && inodes.count(target.substr(8, target.size() - 9)) > 0) return true;
  }
  return false;
}

std::string FirstLineOf(const fs::path& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

std::string Value(const Session& session, const std::string& name) {
  auto it = session.environment.find(name);
  return it == session.environment.end() ? "" : it->second;
}

}  // namespace

std::string LostDisplayCause(const Session& session) {
  const std::string display = Value(session, "DISPLAY");
  const std::string pid = Value(session, "XVFB_PID");
  const std::string lost = "the Wine session `" + session.name + "` has lost its display " + display;
  if (display.size() < 2 || display[0] != ':' || pid.empty()) return lost + " (its env file names no display and Xvfb)";
  if (FirstLineOf("/proc/" + pid + "/comm") != "Xvfb") return lost + ": its Xvfb (pid " + pid + ") has ended";
  if (!ProcessHoldsSocket(pid, ListeningSocketsOfDisplay(display.substr(1))))
    return lost + ": its Xvfb (pid " + pid + ") no longer holds it";
  return "";
}

namespace {

// A wineserver holds its server folder's lock file open (and locked) for as long as it runs. Its working
// folder is no sign: it changes to the prefix while it saves the registry.
bool HoldsLockIn(const fs::path& process, const char* serverFolder) {
  std::error_code error;
  for (fs::directory_iterator it(process / "fd", error), end; !error && it != end; it.increment(error)) {
    std::error_code linkError;
    const fs::path target = fs::read_symlink(it->path(), linkError);
    if (!linkError && target.filename() == "lock" && target.parent_path().filename() == serverFolder) return true;
  }
  return false;
}

}  // namespace

std::string LostWineserverCause(const Session& session) {
  const std::string prefix = Value(session, "WINEPREFIX");
  const std::string lost = "the Wine session `" + session.name + "` has lost its wineserver";
  struct stat info {};
  if (prefix.empty() || stat(prefix.c_str(), &info) != 0) return lost + " (no prefix " + prefix + ")";
  // A wineserver's folder is server-<device>-<inode> of the prefix it serves, in hexadecimal.
  char folder[64];
  std::snprintf(folder, sizeof folder, "server-%llx-%llx", static_cast<unsigned long long>(info.st_dev),
                static_cast<unsigned long long>(info.st_ino));
  // Looked for a few times over a second or two, for a wineserver that is just being restarted.
  std::string seen;
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt / 3 + 20));
    seen.clear();
    std::error_code error;
    for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
      const std::string pid = it->path().filename().string();
      if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
      if (!FirstLineOf(it->path() / "comm").starts_with("wineserver")) continue;
      if (HoldsLockIn(it->path(), folder)) return "";
      std::error_code linkError;
      const fs::path folderOfServer = fs::read_symlink(it->path() / "cwd", linkError);
      seen += " " + pid + (linkError ? " (" + linkError.message() + ")" : " in " + folderOfServer.string()) + ";";
    }
    if (error) seen += " /proc: " + error.message() + ";";
  }
  return lost + " (none works in " + folder + " for " + prefix +
         "; wineservers seen:" + (seen.empty() ? " none" : seen) + ")";
}

std::string LostSessionCause(const Session& session) {
  std::string cause = LostDisplayCause(session);
  return cause.empty() ? LostWineserverCause(session) : cause;
}

bool SessionStands(const Session& session) {
  const std::string cause = LostSessionCause(session);
  if (cause.empty()) return true;
  ADD_FAILURE() << cause;
  return false;
}

fs::path FindOnPath(const std::string& name) {
  std::istringstream path(EnvironmentOr("PATH", "/usr/local/bin:/usr/bin:/bin"));
  for (std::string folder; std::getline(path, folder, ':');) {
    const fs::path candidate = fs::path(folder) / name;
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "/usr/bin/" + name;
}

fs::path WineProgram() {
  return FindOnPath("wine");
}

// WINE_ENV_FILE names the session's env file; else E2E_DRIVER=wine:<name> names a session started beside
// the build's own (tests/wine/CMakeLists.txt: the pairings of launcher and CRM server); else the build's.
fs::path CurrentEnvFile() {
  if (const char* file = std::getenv("WINE_ENV_FILE"); file != nullptr && *file != '\0') return file;
  const std::string driver = EnvironmentOr("E2E_DRIVER", "");
  const fs::path builds = WINE_ENV_FILE;
  if (driver.rfind("wine:", 0) == 0 && !builds.empty())
    return builds.parent_path().parent_path() / driver.substr(5) / "wine.env";
  return builds;
}

const Session& CurrentSession() {
  static const Session session = LoadSession(CurrentEnvFile());
  return session;
}

const Session& SessionForLocale(const std::string& locale) {
  const Session& current = CurrentSession();
  if (locale.empty() || locale == current.locale || !current.error.empty()) return current;
  for (const Session& sibling : SiblingSessions())
    if (sibling.error.empty() && sibling.locale == locale) return sibling;
  static std::map<std::string, Session> missing;
  Session& none = missing[locale];
  none.error = "no Wine session runs in the locale " + locale + " (tests/wine/CMakeLists.txt starts one per locale)";
  return none;
}

std::string WindowsPath(const fs::path& path) {
  std::string text = "Z:" + fs::absolute(path).lexically_normal().string();
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

RunResult RunWatched(const Run& run) {
  return RunWatchedIn(SessionForLocale(LocaleOf(run.environment)), run);
}

RunResult RunWatchedIn(const Session& session, const Run& run) {
  RunResult result;
  if (!session.error.empty()) {
    result.diagnostics = session.error;
    return result;
  }
  if (!SessionStands(session)) {
    result.diagnostics = LostSessionCause(session);
    return result;
  }
  const fs::path report = run.workingDirectory / "box-watcher.txt";
  fs::remove(report);

  std::string commandLine;
  if (run.commandLine) {
    commandLine = *run.commandLine;
  } else {
    commandLine = "\"" + WindowsPath(run.program) + "\"";
    for (const std::string& argument : run.arguments) commandLine += " " + QuoteArgument(argument);
  }

  ProcessCommand command;
  command.program = FindOnPath("wine");
  command.arguments = {WindowsPath(session.windowsBuildDir / "tools" / "box_watcher.exe"), "--timeout",
                       std::to_string(run.timeoutSeconds > 0 ? run.timeoutSeconds : kWatcherTimeoutSeconds)};
  // Wine gives Windows programs its own TEMP and TMP whatever the Linux environment says.
  for (const char* name : {"TEMP", "TMP"}) {
    if (auto it = run.environment.find(name); it != run.environment.end()) {
      command.arguments.push_back("--set");
      command.arguments.push_back(it->first + "=" + it->second);
    }
  }
  if (!run.alsoImage.empty()) command.arguments.insert(command.arguments.end(), {"--also", run.alsoImage});
  command.arguments.insert(command.arguments.end(),
                           {"--command-line", commandLine, WindowsPath(report), WindowsPath(run.program)});
  // The session's locale (LANG, LC_ALL) is UTF-8: Wine reads the arguments in the Linux locale's
  // character set.
  command.environment = session.environment;
  for (const auto& [name, value] : run.environment) command.environment[name] = value;
  command.workingDirectory = run.workingDirectory;
  command.timeout = kProcessTimeout;

  // Under load Wine now and then fails to start the watcher itself. The watcher creates its report before
  // it starts the program, so without a report the program never ran, and the run is started again.
  ProcessResult process;
  for (int attempt = 0; attempt < 3; ++attempt) {
    process = RunProcess(command);
    if (process.timedOut || fs::exists(report)) break;
    result.diagnostics += "the box watcher did not start (exit " + std::to_string(process.exitCode) + "): again\n";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  ReadReport(report, result);
  if (process.timedOut) result.diagnostics += "wine did not end in time\n";
  result.diagnostics += process.stdoutText + process.stderrText;
  return result;
}

}  // namespace wine

namespace {

std::string Windows1252ToUtf8(const std::string& bytes) {
  // 0x80..0x9F differ from Latin-1; unassigned positions stay U+FFFD.
  static constexpr char16_t kHigh[32] = {u'\u20AC', u'\uFFFD', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020',
                                         u'\u2021', u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\uFFFD',
                                         u'\u017D', u'\uFFFD', u'\uFFFD', u'\u2018', u'\u2019', u'\u201C', u'\u201D',
                                         u'\u2022', u'\u2013', u'\u2014', u'\u02DC', u'\u2122', u'\u0161', u'\u203A',
                                         u'\u0153', u'\uFFFD', u'\u017E', u'\u0178'};
  std::string utf8;
  for (unsigned char byte : bytes) {
    char16_t c = byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : static_cast<char16_t>(byte);
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

constexpr char kLocalServerImage[] = "refcrm.exe";

class WineDriver : public LauncherDriver {
 public:
  std::string Name() const override { return "wine"; }
  std::string LauncherPath(const std::filesystem::path& path) const override { return wine::WindowsPath(path); }
  // The Wine session runs with a Western European ANSI code page, 1252.
  std::string LogTextToUtf8(const std::string& bytes) const override { return Windows1252ToUtf8(bytes); }
  bool CarriesServerErrorTexts() const override { return !wine::CurrentSession().crmIsLocalServer; }

  LaunchResult Launch(const LaunchRequest& request) override {
    LaunchResult result;
    const wine::Session& session = wine::CurrentSession();
    if (!session.error.empty()) {
      result.diagnostics = session.error;
      return result;
    }
    const std::filesystem::path launcher = request.caseDir / "launcher.exe";
    std::filesystem::copy_file(session.windowsBuildDir / "launcher" / "launcher.exe", launcher,
                               std::filesystem::copy_options::overwrite_existing);
    if (request.writeIni) std::ofstream(request.caseDir / "launcher.ini", std::ios::binary) << request.iniText;

    // As the URL handler's registration starts it: "launcher.exe" "%1".
    std::string commandLine = "\"";
    commandLine.append(wine::WindowsPath(launcher)).append("\"");
    if (request.link) commandLine += " \"" + *request.link + "\"";
    for (const std::string& argument : request.extraArguments) commandLine += " \"" + argument + "\"";

    wine::Run run;
    run.program = launcher;
    run.commandLine = commandLine;
    run.environment = request.environment;
    run.workingDirectory = request.caseDir;
    // A local server the launcher started (refcrm.exe) ends, its audit written, before the journal is read,
    // so that no case's server serves the next case; one the test started by hand goes on serving.
    if (!request.crmStartedByHand) run.alsoImage = kLocalServerImage;
    const auto started = std::chrono::steady_clock::now();
    wine::RunResult watched = wine::RunWatched(run);
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result.exitCode = watched.exitCode;
    result.boxes = std::move(watched.boxes);
    result.boxCaptions = std::move(watched.captions);
    result.diagnostics = std::move(watched.diagnostics);
    return result;
  }
};

}  // namespace

std::unique_ptr<LauncherDriver> MakeWineDriver() {
  return std::make_unique<WineDriver>();
}
