// How an end-to-end case starts the launcher: the POSIX binary directly, or the Windows build under Wine.
// The case table is the same for both; a driver only knows how to start the program and how to read the
// message boxes it showed.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct LaunchRequest {
  std::filesystem::path caseDir;  // fresh per case; the launcher and its INI file go here
  std::string iniText;            // written beside the launcher as <name>.ini when writeIni
  bool writeIni = true;
  std::optional<std::string> link;  // the first argument (UTF-8); none: started without argument
  std::vector<std::string> extraArguments;
  std::map<std::string, std::string> environment;  // REFCRM_DB, REFCRM_JOURNAL, REFCRM_FAULTS, TEMP, ...
  // A CRM the test started by hand serves the launcher: a local server is not waited for to end.
  bool crmStartedByHand = false;
};

struct LaunchResult {
  int exitCode = -1;
  std::vector<std::string> boxes;        // texts of the error boxes shown, in order (UTF-8)
  std::vector<std::string> boxCaptions;  // captions where the driver can read them (Windows)
  std::string diagnostics;               // everything else the process printed, for failure messages
  // What the start cost, as the driver can see it (under Wine: the watcher and Wine included; CPU time
  // and memory only where the driver can read them, else 0).
  double wallSeconds = 0;
  double cpuSeconds = 0;
  long peakMemoryKb = 0;
};

class LauncherDriver {
 public:
  virtual ~LauncherDriver() = default;
  virtual std::string Name() const = 0;
  // A path as the launcher sees it (Wine: Z:\...).
  virtual std::string LauncherPath(const std::filesystem::path& path) const = 0;
  virtual LaunchResult Launch(const LaunchRequest& request) = 0;
  // The log file's bytes (written in the system's ANSI code page) as UTF-8.
  virtual std::string LogTextToUtf8(const std::string& bytes) const { return bytes; }
  // Whether the error text a failing CRM call sets reaches the launcher. Wine carries no error
  // information between processes: from a local server only the failure's code arrives, and the
  // launcher logs the system's message for it (EOleSysError).
  virtual bool CarriesServerErrorTexts() const { return true; }
};

// The POSIX launcher binary; boxes are the lines it writes to standard error.
std::unique_ptr<LauncherDriver> MakeNativeDriver();
// launcher.exe under Wine, with the box watcher reading the real dialogs. Defined by the Wine harness.
std::unique_ptr<LauncherDriver> MakeWineDriver();
