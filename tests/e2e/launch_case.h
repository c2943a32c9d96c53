// One start of the launcher against the reference CRM, as every end-to-end suite makes it: a fresh
// folder with the launcher and its INI file (level DEBUG, a log file), the CRM's database, journal and
// faults, and afterwards what the run left: boxes, exit code, log lines and the CRM's journal.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/driver.h"

// "posix", or "windows" when E2E_DRIVER=wine; and the driver for it.
std::string BuildName();
std::unique_ptr<LauncherDriver> MakeDriver();

// Journal lines are {"call":"<name>","args":[...]}; the audit line is {"audit":{"live":N}}.
struct JournalCall {
  std::string name;
  std::string arguments;  // the JSON array as written
};

struct Journal {
  std::vector<JournalCall> calls;
  std::vector<std::string> audits;
  std::string lastLine;
};

// Adds a test failure for every line that is neither a call nor an audit.
Journal ReadJournal(const std::filesystem::path& path);

struct CaseSetup {
  std::optional<std::string> link;
  std::vector<std::string> iniLines;  // [Logging] lines; Level and FilePath default to DEBUG and the log
  bool writeIni = true;
  std::string faults;  // REFCRM_FAULTS
  // Shared by several runs when set (the load test); else database, journal and log lie in the folder.
  std::optional<std::filesystem::path> database, journal, log;
};

struct CaseRun {
  LaunchResult launch;
  std::vector<std::string> logLines;  // as UTF-8
  std::vector<std::string> messages;  // each log line after its time stamp and ": "
  Journal journal;
};

// Starts the launcher in `dir` (made afresh); Launch only, for runs started together (see Collect).
LaunchResult LaunchCase(LauncherDriver& driver, const std::filesystem::path& dir, const CaseSetup& setup);
// Reads the log and journal a run left.
CaseRun Collect(LauncherDriver& driver, const std::filesystem::path& dir, const CaseSetup& setup, LaunchResult launch);
CaseRun RunCase(LauncherDriver& driver, const std::filesystem::path& dir, const CaseSetup& setup);

// The message after a log line's time stamp; the line itself when it has no ": ".
std::string LogMessage(const std::string& line);
// Test failures unless the journal holds exactly one audit line, {"audit":{"live":0}}, as its last line
// (when the CRM was loaded at all).
void ExpectAllReleased(const Journal& journal);

std::string Describe(const std::vector<JournalCall>& calls);
std::string Describe(const std::vector<std::string>& lines);
