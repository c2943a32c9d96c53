// Running one case of the end-to-end table: the launcher started by a driver in a fresh folder with the
// case's INI file and CRM settings, and what it left: boxes, log lines, the reference CRM's journal.
// The hostile-link suites run their own cases the same way, some of them at once on shared files.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/case_table.h"
#include "tests/e2e/driver.h"
#include "tests/support/journal.h"

// "posix", or "windows" when E2E_DRIVER=wine (or wine:<session>); and the driver for it.
std::string BuildName();
std::unique_ptr<LauncherDriver> MakeDriver();

// The pattern of the log line a CRM call's failure gives, `pattern` written for a server whose error
// text reaches the launcher (EOleException); from a driver whose server text cannot arrive, any
// message of the failed call's system text (EOleSysError).
std::string ServerFailurePattern(const LauncherDriver& driver, const std::string& pattern);

// Files several runs share (the load test); each one not given lies in the run's own folder.
struct SharedFiles {
  std::optional<std::filesystem::path> database, journal, log;
  bool crmStartedByHand = false;  // and a CRM the test started, which the runs join (LaunchRequest)
};

struct CaseRun {
  LaunchResult launch;
  std::vector<std::string> logLines;  // UTF-8, time stamps included
  std::vector<std::string> messages;  // the same lines after their time stamps (LogMessage)
  Journal journal;
};

// Runs the case in `dir` (emptied first).
CaseRun RunCase(LauncherDriver& driver, const E2eCase& c, const std::filesystem::path& dir,
                const SharedFiles& shared = {});
// The two halves of RunCase, for runs started together on several threads.
LaunchResult LaunchCase(LauncherDriver& driver, const E2eCase& c, const std::filesystem::path& dir,
                        const SharedFiles& shared = {});
CaseRun CollectCase(LauncherDriver& driver, const std::filesystem::path& dir, const SharedFiles& shared,
                    LaunchResult launch);

// A log line's message: what follows its time stamp and ": ".
std::string LogMessage(const std::string& line);
// For failure messages.
std::string LinesText(const std::vector<std::string>& lines);
