// Running Windows programs of the cross build under Wine, in the session that tests/wine/wine-env.sh
// started for the test run; the launcher's driver and the Wine suite share it.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wine {

struct Session {
  std::map<std::string, std::string> environment;  // WINEPREFIX, DISPLAY, WINEDEBUG, LC_ALL, ...
  std::filesystem::path windowsBuildDir;           // where launcher.exe and the tools were built
  std::filesystem::path stateDir;                  // the session's own folder (beside its env file)
  std::string name;                                // its folder's name: en, de, local32, ...
  std::string locale;                              // the one locale every program of its prefix runs in
  bool crmIsLocalServer = false;                   // the CRM registered in it is a program of its own
  std::filesystem::path crmServerProgram;          // that program (host path), when it is one
  std::string error;                               // why there is no session; empty when there is one
};

// The session whose env file (written by tests/wine/wine-env.sh start) is `envFile`.
Session LoadSession(const std::filesystem::path& envFile);

// Why the session can no longer run programs, in a sentence that names the session; empty while it
// stands. A session's display is its own Xvfb's (XVFB_PID in its env file) as long as that process holds
// the display's listening socket; its wineserver is the one working in its prefix's server folder.
std::string LostDisplayCause(const Session& session);
std::string LostWineserverCause(const Session& session);
std::string LostSessionCause(const Session& session);  // the display's cause first, then the wineserver's

// Before a program runs in the session: fails the current test with the lost session's cause (not with
// what the program then did not show) and returns false, or returns true.
bool SessionStands(const Session& session);

// The session of this test run: the env file named by WINE_ENV_FILE, else the session named by
// E2E_DRIVER=wine:<name> beside the build's own, else the build's own.
const Session& CurrentSession();

// The session that runs programs in `locale`: the current one, or another session started beside it
// (a sibling folder of its state folder) in that locale. Wine keeps one locale's formats per prefix, so a
// program never runs in a prefix of another locale.
const Session& SessionForLocale(const std::string& locale);

// A program of the host found on PATH, such as wine itself.
std::filesystem::path FindOnPath(const std::string& name);

// A host path as Windows programs under Wine see it: Z:\ and backslashes.
std::string WindowsPath(const std::filesystem::path& path);

struct Run {
  std::filesystem::path program;  // a Windows executable (host path)
  std::vector<std::string> arguments;
  std::optional<std::string> commandLine;  // the program's whole command line, verbatim, instead of arguments
  std::map<std::string, std::string> environment;
  std::filesystem::path workingDirectory;  // also where the watcher writes its report
  std::string alsoImage;   // also watch processes of this file name (launcher.exe), and wait for them to end
  int timeoutSeconds = 0;  // the watcher ends the program after this long; 0: the usual limit
};

struct RunResult {
  int exitCode = -1;                  // the program's own, 32 bits; -1 when it did not start or did not end in time
  std::vector<std::string> boxes;     // message texts of its dialog boxes, in order (UTF-8)
  std::vector<std::string> captions;  // their captions
  std::string diagnostics;            // what went wrong, and what Wine printed
};

// `wine` itself, found on the PATH.
std::filesystem::path WineProgram();

// Runs the program under the box watcher, which reads and closes every dialog box it shows, in the
// session of the locale its environment asks for (LC_ALL, else LANG; none: the current session's).
RunResult RunWatched(const Run& run);
// The same in the given session.
RunResult RunWatchedIn(const Session& session, const Run& run);

}  // namespace wine
