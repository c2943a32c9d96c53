#include "tests/e2e/case_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/files.h"

namespace fs = std::filesystem;

std::string BuildName() {
  const char* driver = std::getenv("E2E_DRIVER");
  return driver && std::string(driver) == "wine" ? "windows" : "posix";
}

std::unique_ptr<LauncherDriver> MakeDriver() {
  return BuildName() == "windows" ? MakeWineDriver() : MakeNativeDriver();
}

Journal ReadJournal(const fs::path& path) {
  Journal journal;
  const std::string callPrefix = "{\"call\":\"";
  const std::string argsKey = "\",\"args\":";
  for (const std::string& line : ReadLines(path)) {
    if (!line.empty()) journal.lastLine = line;
    if (line.rfind("{\"audit\":", 0) == 0) {
      journal.audits.push_back(line);
    } else if (line.rfind(callPrefix, 0) == 0) {
      auto nameEnd = line.find(argsKey);
      if (nameEnd == std::string::npos || line.back() != '}') {
        journal.malformed.push_back(line);
        continue;
      }
      journal.calls.push_back({line.substr(callPrefix.size(), nameEnd - callPrefix.size()),
                               line.substr(nameEnd + argsKey.size(), line.size() - nameEnd - argsKey.size() - 1)});
    } else if (!line.empty()) {
      journal.malformed.push_back(line);
    }
  }
  return journal;
}

namespace {

fs::path JournalPath(const fs::path& dir, const SharedFiles& shared) {
  return shared.journal.value_or(dir / "journal.jsonl");
}
fs::path LogPath(const fs::path& dir, const SharedFiles& shared) { return shared.log.value_or(dir / "launcher.log"); }

}  // namespace

LaunchResult LaunchCase(LauncherDriver& driver, const E2eCase& c, const fs::path& dir, const SharedFiles& shared) {
  fs::remove_all(dir);
  fs::create_directories(dir);

  LaunchRequest request;
  request.caseDir = dir;
  request.link = c.link;
  request.writeIni = c.writeIni;
  request.iniText = "[Logging]\r\n";
  bool levelGiven = false, pathGiven = false;
  for (const auto& line : c.iniLines) {
    levelGiven |= line.rfind("Level", 0) == 0;
    pathGiven |= line.rfind("FilePath", 0) == 0;
    request.iniText += line + "\r\n";
  }
  if (!levelGiven) request.iniText += "Level=DEBUG\r\n";
  if (!pathGiven) request.iniText += "FilePath=" + driver.LauncherPath(LogPath(dir, shared)) + "\r\n";
  request.environment["REFCRM_DB"] = driver.LauncherPath(shared.database.value_or(dir / "crm.db"));
  request.environment["REFCRM_JOURNAL"] = driver.LauncherPath(JournalPath(dir, shared));
  if (!c.faults.empty()) request.environment["REFCRM_FAULTS"] = c.faults;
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
  const auto separator = line.find(": ");
  return separator == std::string::npos ? line : line.substr(separator + 2);
}

void ExpectAllReleased(const Journal& journal) {
  for (const auto& line : journal.malformed) ADD_FAILURE() << "unexpected journal line: " << line;
  if (journal.calls.empty()) return;
  ASSERT_EQ(journal.audits.size(), 1u) << "journal:\n" << JournalText(journal.calls);
  EXPECT_EQ(journal.audits.back(), "{\"audit\":{\"live\":0}}");
  EXPECT_EQ(journal.lastLine, journal.audits.back());
}

std::string JournalText(const std::vector<JournalCall>& calls) {
  std::string text;
  for (const auto& call : calls) text += "  " + call.name + " " + call.arguments.substr(0, 300) + "\n";
  return text;
}

std::string LinesText(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += "  " + line.substr(0, 300) + "\n";
  return text;
}
