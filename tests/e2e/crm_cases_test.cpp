// Every case of the end-to-end table: the real launcher against the reference CRM, checking the calls
// the CRM received (its journal), the message boxes, the log lines, the exit code, and that no CRM object
// was left alive. E2E_DRIVER=wine runs the same table against the Windows build under Wine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/e2e/case_table.h"
#include "tests/e2e/driver.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

std::string BuildName() {
  const char* driver = std::getenv("E2E_DRIVER");
  return driver && std::string(driver) == "wine" ? "windows" : "posix";
}

std::unique_ptr<LauncherDriver> MakeDriver() {
  return BuildName() == "windows" ? MakeWineDriver() : MakeNativeDriver();
}

struct JournalCall {
  std::string name;
  std::string arguments;  // the JSON array as written
};

// Journal lines are {"call":"<name>","args":[...]}; the audit line is {"audit":{"live":N}}.
struct Journal {
  std::vector<JournalCall> calls;
  std::vector<std::string> audits;
};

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
        ADD_FAILURE() << "malformed journal line: " << line;
        continue;
      }
      journal.calls.push_back({line.substr(callPrefix.size(), nameEnd - callPrefix.size()),
                               line.substr(nameEnd + argsKey.size(), line.size() - nameEnd - argsKey.size() - 1)});
    } else if (!line.empty()) {
      ADD_FAILURE() << "unexpected journal line: " << line;
    }
  }
  return journal;
}

bool Matches(const CallExpectation& expected, const JournalCall& call) {
  return call.name == expected.name &&
         (!expected.argumentsPattern || GlobMatch(*expected.argumentsPattern, call.arguments));
}

std::string Describe(const std::vector<JournalCall>& calls) {
  std::string text;
  for (const auto& call : calls) text += "  " + call.name + " " + call.arguments + "\n";
  return text;
}

std::string Describe(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += "  " + line + "\n";
  return text;
}

const std::vector<E2eCase>& Cases() {
  static const std::vector<E2eCase> cases = LoadCaseTable(E2E_CASES_FILE, BuildName());
  return cases;
}

class CrmCaseTest : public testing::TestWithParam<std::size_t> {};

TEST_P(CrmCaseTest, BehavesAsTheTableSays) {
  const E2eCase& c = Cases()[GetParam()];
  SCOPED_TRACE("case [" + c.title + "] at line " + std::to_string(c.lineNumber));
  std::unique_ptr<LauncherDriver> driver = MakeDriver();

  const fs::path dir = fs::temp_directory_path() / ("e2e_" + std::to_string(getpid()) + "_" + std::to_string(GetParam()));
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
  if (!pathGiven) request.iniText += "FilePath=" + driver->LauncherPath(logPath) + "\r\n";
  request.environment["REFCRM_DB"] = driver->LauncherPath(dir / "crm.db");
  request.environment["REFCRM_JOURNAL"] = driver->LauncherPath(journalPath);
  if (!c.faults.empty()) request.environment["REFCRM_FAULTS"] = c.faults;

  const LaunchResult result = driver->Launch(request);
  EXPECT_EQ(result.exitCode, 0) << result.diagnostics;
  EXPECT_EQ(result.boxes, c.boxes) << "boxes shown:\n" << Describe(result.boxes) << result.diagnostics;

  std::vector<std::string> logLines = ReadLines(logPath);
  for (auto& line : logLines) line = driver->LogTextToUtf8(line);
  std::vector<std::string> messages;
  for (const auto& line : logLines) {
    auto separator = line.find(": ");
    messages.push_back(separator == std::string::npos ? line : line.substr(separator + 2));
  }
  if (c.logCount) {
    EXPECT_EQ(static_cast<int>(logLines.size()), *c.logCount) << "log:\n" << Describe(logLines);
  }
  std::size_t at = 0;
  for (const auto& pattern : c.logPatterns) {
    while (at < messages.size() && !GlobMatch(pattern, messages[at])) ++at;
    EXPECT_LT(at, messages.size()) << "no log line (in order) matches: " << pattern << "\nlog:\n" << Describe(logLines);
    if (at < messages.size()) ++at;
  }

  const Journal journal = ReadJournal(journalPath);
  at = 0;
  for (const auto& expected : c.calls) {
    while (at < journal.calls.size() && !Matches(expected, journal.calls[at])) ++at;
    EXPECT_LT(at, journal.calls.size()) << "no call (in order) matches: " << expected.name << " "
                                        << expected.argumentsPattern.value_or("*") << "\njournal:\n"
                                        << Describe(journal.calls);
    if (at < journal.calls.size()) ++at;
  }
  if (c.exactCallNames) {
    std::vector<std::string> names;
    for (const auto& call : journal.calls) names.push_back(call.name);
    EXPECT_EQ(names, *c.exactCallNames) << "journal:\n" << Describe(journal.calls);
  }
  for (const auto& absent : c.absentCalls)
    for (const auto& call : journal.calls)
      EXPECT_FALSE(Matches(absent, call)) << "unexpected call " << call.name << " " << call.arguments;

  // Whenever the CRM was loaded, it must have been left with no live object.
  if (!journal.calls.empty()) {
    ASSERT_EQ(journal.audits.size(), 1u) << "journal:\n" << Describe(journal.calls);
    EXPECT_EQ(journal.audits.back(), "{\"audit\":{\"live\":0}}");
  }
  if (!HasFailure()) fs::remove_all(dir);
}

std::string CaseName(const testing::TestParamInfo<std::size_t>& info) {
  std::string name;
  for (char ch : Cases()[info.param].title) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return std::to_string(info.param) + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(Table, CrmCaseTest, testing::Range<std::size_t>(0, Cases().size()), CaseName);

}  // namespace
