// Running one case of the end-to-end table: the launcher started by a driver in a fresh folder with the
// case's INI file and CRM settings, and what it left: boxes, log lines, the reference CRM's journal.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/case_table.h"
#include "tests/e2e/driver.h"

struct JournalCall {
  std::string name;
  std::string arguments;  // the JSON array as written
};

// Journal lines are {"call":"<name>","args":[...]}; the audit line is {"audit":{"live":N}}.
struct Journal {
  std::vector<JournalCall> calls;
  std::vector<std::string> audits;
  std::vector<std::string> malformed;  // lines that are neither
};

Journal ReadJournal(const std::filesystem::path& path);

struct CaseRun {
  LaunchResult launch;
  std::vector<std::string> logLines;  // UTF-8, time stamps included
  Journal journal;
};

// Runs the case in `dir` (emptied first).
CaseRun RunCase(LauncherDriver& driver, const E2eCase& c, const std::filesystem::path& dir);
