/*
 * Turns one table case into a launcher run and gathers what the run left behind. LaunchCase
 * empties the folder, builds the INI text and environment and starts the driver; CollectCase then
 * reads the log and journal back. Both work out the file paths from the same `dir` and `shared`,
 * so a caller that splits the two must pass the same values to each. Files given in `shared` may
 * hold the lines of other runs as well.
 */
#include "tests/e2e/case_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/files.h"
#include "tests/support/refcrm_environment.h"

namespace fs = std::filesystem;

std::string BuildName() {
  const char* driver = std::getenv("E2E_DRIVER");
  // "wine", or "wine:<session>" for a session of its own (wine_driver.h).
  return driver && std::string(driver).rfind("wine", 0) == 0 ? "windows" : "posix";
}

std::unique_ptr<LauncherDriver> MakeDriver() {
  return BuildName() == "windows" ? MakeWineDriver() : MakeNativeDriver();
}

std::string ServerFailurePattern(const LauncherDriver& driver, const std::string& pattern) {
  // A pattern without the EOleException part, such as a launcher's own message, holds for every
  // driver and stays as it is.
  if (driver.CarriesServerErrorTexts() || pattern.find("; Exception: EOleException / ") == std::string::npos)
    return pattern;
  return "ERROR - *; Exception: EOleSysError / *";
}

namespace {

fs::path JournalPath(const fs::path& dir, const SharedFiles& shared) {
  return shared.journal.value_or(dir / "journal.jsonl");
}
fs::path LogPath(const fs::path& dir, const SharedFiles& shared) {
  return shared.log.value_or(dir / "launcher.log");
}

}  // namespace

LaunchResult LaunchCase(LauncherDriver& driver, const E2eCase& c, const fs::path& dir, const SharedFiles& shared) {
  // Shared files must lie outside `dir`, or this would delete them between runs.
  fs::remove_all(dir);
  fs::create_directories(dir);

  LaunchRequest request;
  request.caseDir = dir;
  request.link = c.link;
  request.writeIni = c.writeIni;
  request.crmStartedByHand = shared.crmStartedByHand;
  // The case's lines belong to [Logging] until one of them opens another section.
  std::string logging, otherSections;
  bool levelGiven = false, pathGiven = false, inLogging = true;
  for (const auto& line : c.iniLines) {
    // Once false it stays false, so a second "[Logging]" line would land in otherSections too.
    inLogging &= !line.starts_with("[");
    if (!inLogging) {
      otherSections += line + "\r\n";
      continue;
    }
    levelGiven |= line.rfind("Level", 0) == 0;
    pathGiven |= line.rfind("FilePath", 0) == 0;
    logging += line + "\r\n";
  }
  // The defaults join `logging` before the other sections are appended; after a "[Crm]" line they
  // would count as that section's keys.
  if (!levelGiven) logging += "Level=DEBUG\r\n";
  if (!pathGiven) logging += "FilePath=" + driver.LauncherPath(LogPath(dir, shared)) + "\r\n";
  request.iniText = "[Logging]\r\n" + logging + otherSections;
  request.environment.merge(RefcrmVariables(driver.LauncherPath(shared.database.value_or(dir / "crm.db")),
                                            driver.LauncherPath(JournalPath(dir, shared)), c.faults));
  return driver.Launch(request);
}

CaseRun CollectCase(LauncherDriver& driver, const fs::path& dir, const SharedFiles& shared, LaunchResult launch) {
  CaseRun run;
  run.launch = std::move(launch);
  for (const std::string& line : ReadLines(LogPath(dir, shared))) {
    run.logLines.push_back(driver.LogTextToUtf8(line));
    run.messages.push_back(LogMessage(run.logLines.back()));
  }
  run.journal = ReadJournal(JournalPath(dir, shared));
  return run;
}

CaseRun RunCase(LauncherDriver& driver, const E2eCase& c, const fs::path& dir, const SharedFiles& shared) {
  return CollectCase(driver, dir, shared, LaunchCase(driver, c, dir, shared));
}

std::string LogMessage(const std::string& line) {
  // The first ": " ends the time stamp, whose own colons have no space after them: "10:15:02:
  // ERROR - a: b" gives "ERROR - a: b".
  const auto separator = line.find(": ");
  return separator == std::string::npos ? line : line.substr(separator + 2);
}

std::string LinesText(const std::vector<std::string>& lines) {
  std::string text;
  // Cuts each line to 300 bytes to keep failure output readable.
  for (const auto& line : lines) text += "  " + line.substr(0, 300) + "\n";
  return text;
}
