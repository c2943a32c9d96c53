// Every case of the end-to-end table: the real launcher against the reference CRM, checking the calls
// the CRM received (its journal), the message boxes, the log lines, the exit code, and that no CRM object
// was left alive. E2E_DRIVER=wine runs the same table against the Windows build under Wine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/e2e/case_runner.h"
#include "tests/e2e/case_table.h"
#include "tests/e2e/driver.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

// A call without an arguments pattern matches on its name alone, which for a no-call entry forbids
// the call whatever its arguments.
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

// The table is read on the first call and kept for the whole process. Test parameters are indices
// into this vector, so the suite's range, the test names and the test bodies all refer to the same
// entries.
const std::vector<E2eCase>& Cases() {
  static const std::vector<E2eCase> cases = LoadCaseTable(E2E_CASES_FILE, BuildName());
  return cases;
}

class CrmCaseTest : public testing::TestWithParam<std::size_t> {};

TEST_P(CrmCaseTest, BehavesAsTheTableSays) {
  const E2eCase& c = Cases()[GetParam()];
  SCOPED_TRACE("case [" + c.title + "] at line " + std::to_string(c.lineNumber));
  std::unique_ptr<LauncherDriver> driver = MakeDriver();

  // Process id and case index keep cases apart when several test processes run at the same time.
  const fs::path dir =
      fs::temp_directory_path() / ("e2e_" + std::to_string(getpid()) + "_" + std::to_string(GetParam()));
  const CaseRun run = RunCase(*driver, c, dir);
  const LaunchResult& result = run.launch;
  EXPECT_EQ(result.exitCode, 0) << result.diagnostics;
  EXPECT_EQ(result.boxes, c.boxes) << "boxes shown:\n" << Describe(result.boxes) << result.diagnostics;

  const std::vector<std::string>& logLines = run.logLines;
  std::vector<std::string> messages;
  for (const auto& line : logLines) {
    // Only the first ": " splits the line, so "T: ERROR - a: b" gives "ERROR - a: b". A line
    // without one is kept whole.
    auto separator = line.find(": ");
    messages.push_back(separator == std::string::npos ? line : line.substr(separator + 2));
  }
  if (c.logCount) {
    EXPECT_EQ(static_cast<int>(logLines.size()), *c.logCount) << "log:\n" << Describe(logLines);
  }
  // Each pattern takes the first matching line after the previous match, and unmatched lines
  // between are passed over. With lines A, B, C, the patterns A, C move the index to 1 and then 3;
  // C, A fails, because nothing is left after C. One miss leaves the index at the end, so the
  // patterns after it fail too.
  std::size_t at = 0;
  for (const auto& written : c.logPatterns) {
    const std::string pattern = ServerFailurePattern(*driver, written);
    while (at < messages.size() && !GlobMatch(pattern, messages[at])) ++at;
    EXPECT_LT(at, messages.size()) << "no log line (in order) matches: " << pattern << "\nlog:\n" << Describe(logLines);
    if (at < messages.size()) ++at;
  }

  const Journal& journal = run.journal;
  // The same in-order search over the journal, started again from its first call.
  at = 0;
  for (const auto& expected : c.calls) {
    while (at < journal.calls.size() && !Matches(expected, journal.calls[at])) ++at;
    EXPECT_LT(at, journal.calls.size()) << "no call (in order) matches: " << expected.name << " "
                                        << expected.argumentsPattern.value_or("*") << "\njournal:\n"
                                        << Describe(journal.calls);
    if (at < journal.calls.size()) ++at;
  }
  // A list that is present but empty demands a journal without calls; an absent list checks
  // nothing.
  if (c.exactCallNames) {
    EXPECT_EQ(CallNames(journal.calls), *c.exactCallNames) << "journal:\n" << Describe(journal.calls);
  }
  for (const auto& absent : c.absentCalls)
    for (const auto& call : journal.calls)
      EXPECT_FALSE(Matches(absent, call)) << "unexpected call " << call.name << " " << call.arguments;

  // Whenever the CRM was loaded, it must have been left with no live object.
  ExpectAllReleased(journal);
  // A failed case keeps its folder, so its files can be looked at.
  if (!HasFailure()) fs::remove_all(dir);
}

// GoogleTest wants unique names of letters, digits and underscores. The index keeps titles apart
// that differ only in replaced characters: "Edit: x" at index 3 becomes "3_Edit__x".
std::string CaseName(const testing::TestParamInfo<std::size_t>& info) {
  std::string name;
  for (char ch : Cases()[info.param].title) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return std::to_string(info.param) + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(Table, CrmCaseTest, testing::Range<std::size_t>(0, Cases().size()), CaseName);

}  // namespace
