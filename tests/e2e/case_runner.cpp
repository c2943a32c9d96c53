#include "tests/e2e/case_runner.h"

#include "tests/support/files.h"

namespace fs = std::filesystem;

Journal ReadJournal(const fs::path& path) {
  Journal journal;
  const std::string callPrefix = "{\"call\":\"";
  const std::string argsKey = "\",\"args\":";
  for (const std::string& line : ReadLines(path)) {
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

CaseRun RunCase(LauncherDriver& driver, const E2eCase& c, const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path journalPath = dir / "journal.jsonl";
  const fs::path logPath = dir / "launcher.log";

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
  if (!pathGiven) request.iniText += "FilePath=" + driver.LauncherPath(logPath) + "\r\n";
  request.environment["REFCRM_DB"] = driver.LauncherPath(dir / "crm.db");
  request.environment["REFCRM_JOURNAL"] = driver.LauncherPath(journalPath);
  if (!c.faults.empty()) request.environment["REFCRM_FAULTS"] = c.faults;

  CaseRun run;
  run.launch = driver.Launch(request);
  run.logLines = ReadLines(logPath);
  for (auto& line : run.logLines) line = driver.LogTextToUtf8(line);
  run.journal = ReadJournal(journalPath);
  return run;
}
