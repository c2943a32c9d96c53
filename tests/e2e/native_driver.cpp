#include <fstream>
#include <mutex>
#include <sstream>

#include "tests/e2e/driver.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

// Launches may run on several threads at once (the load test). A program started while another thread
// has a launcher copy open for writing would inherit that descriptor and make starting the copy fail
// ("text file busy"): copying and starting happen one at a time.
Process StartAfterCopy(const fs::path& launcher, const LaunchRequest& request, const ProcessCommand& command) {
  static std::mutex copying;
  std::lock_guard<std::mutex> lock(copying);
  fs::copy_file(LAUNCHER_BINARY, launcher, fs::copy_options::overwrite_existing);
  if (request.writeIni) std::ofstream(request.caseDir / "launcher.ini", std::ios::binary) << request.iniText;
  return Process(command);
}

class NativeDriver : public LauncherDriver {
 public:
  std::string Name() const override { return "posix"; }
  std::string LauncherPath(const fs::path& path) const override { return path.string(); }

  LaunchResult Launch(const LaunchRequest& request) override {
    const fs::path launcher = request.caseDir / "launcher";

    ProcessCommand command;
    command.program = launcher;
    if (request.link) command.arguments.push_back(*request.link);
    command.arguments.insert(command.arguments.end(), request.extraArguments.begin(), request.extraArguments.end());
    command.environment = request.environment;
    command.environment["COM_REGISTRY"] = COM_REGISTRY_FILE;
    command.environment.emplace("LC_ALL", "C.UTF-8");
    command.workingDirectory = request.caseDir;
    ProcessResult process = StartAfterCopy(launcher, request, command).Wait();

    // The POSIX box is one line on standard error; debugger output carries its own prefix.
    LaunchResult result;
    result.exitCode = process.timedOut ? -1 : process.exitCode;
    result.wallSeconds = std::chrono::duration<double>(process.wallTime).count();
    result.cpuSeconds = std::chrono::duration<double>(process.cpuTime).count();
    result.peakMemoryKb = process.peakMemoryKb;
    std::istringstream lines(process.stderrText);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("[debug] ", 0) == 0)
        result.diagnostics += line + "\n";
      else
        result.boxes.push_back(line);
    }
    result.diagnostics += process.stdoutText;
    return result;
  }
};

}  // namespace

std::unique_ptr<LauncherDriver> MakeNativeDriver() {
  return std::make_unique<NativeDriver>();
}
