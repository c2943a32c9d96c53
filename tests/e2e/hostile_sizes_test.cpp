// Hostile sizes: links far longer than any person writes, each answered the usual way (exit 0 and the
// record, box or boundary its kind of link gets), with every CRM object released. Natively at full size;
// under Wine scaled to fit Windows' command line of 32 767 characters. Each run prints its wall time, CPU
// time and peak memory (natively), the figures fuzz/README.md quotes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "tests/e2e/case_runner.h"

namespace {

namespace fs = std::filesystem;

constexpr char kInvalidLink[] = "Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!";
constexpr char kNotFound[] =
    "Der Datensatz konnte nicht gefunden werden oder Sie verfügen nicht über ausreichend Rechte.";

std::string Repeat(const std::string& text, std::size_t count) {
  std::string out;
  out.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}

std::string ManyItems(std::size_t count) {
  std::string link = "x://new/ADDRESS?";
  for (std::size_t i = 0; i < count; ++i) link += (i ? "&F" : "F") + std::to_string(i) + "=1";
  return link;
}

struct SizeCase {
  const char* title;
  std::size_t nativeCount, wineCount;  // the repeated piece's count in each build
  std::function<std::string(std::size_t count)> link;
  std::vector<std::string> boxes;  // none: the record is created
  std::string errorPattern;        // the one ERROR line's message, when there is one
  std::string callPattern;         // a journal call's name and arguments that must be there
};

const SizeCase kCases[] = {
    {"LinkOf120000Characters",
     120000 - 23,
     32000 - 23,
     [](std::size_t n) { return "x://edit/ADDRESS/NAME='" + std::string(n, 'a') + "'"; },
     {kNotFound},
     "ERROR - Der Datensatz mit dem Filter \"NAME='aaa*aaa... [gek*rzt, * Zeichen]",
     "ICrmQuery.Open [{\"vt\":\"BSTR\",\"v\":\"SELECT DISTINCT RGUID FROM ADDRESS WHERE NAME='aaa*"},
    {"ValueOf120000Characters",
     120000 - 21,
     32000 - 21,
     [](std::size_t n) { return "x://new/ADDRESS?NAME=" + std::string(n, 'b'); },
     {},
     "",
     "ICrmForm.NewRecord [{*\"NAME\"*},{*\"bbbb*bbbb\"*}]"},
    {"Of12000Items", 12000, 2500, ManyItems, {}, "", "ICrmForm.NewRecord [{*\"F11999\"*}]"},
    {"GuidOf120000HexDigits",
     60000,
     15000,
     [](std::size_t n) { return "x://new/ADDRESS?ADDRESSGUID=guid(0x" + Repeat("0A", n) + ")"; },
     {},
     "",
     "ICrmForm.NewRecord [{*\"ADDRESSGUID\"*},{*\"UI1[]\",\"v\":\"0A0A*0A0A\"*}]"},
    {"DateTimeOf100000Digits",
     100000,
     30000,
     [](std::size_t n) { return "x://new/ADDRESS?SEEN=datetime(" + std::string(n, '9') + ")"; },
     {kInvalidLink},
     "ERROR - StrToDateTimeISO - incorrect time-format (9999*9999... [gek*rzt, * Zeichen]",
     ""},
    {"FilterOf40000EscapedPercents",
     40000,
     10000,
     [](std::size_t n) { return "x://edit/ADDRESS/NAME LIKE '" + Repeat("%25", n) + "'"; },
     {kInvalidLink},
     "ERROR - LIKE or GLOB pattern too complex; Exception: EOleException / *",
     ""},
    {"NavLinkOf60000Segments",
     60000,
     15000,
     [](std::size_t n) { return "x://nav/Sales" + Repeat("/a", n - 4); },
     {"Die Ansicht \"a\" konnte nicht gefunden werden."},
     "ERROR - Der Datensatz mit dem Filter \"KEYWORD = 'a' AND *\" konnte nicht selektiert werden.",
     ""},
};

// One logged message holds at most this many characters, then the cut's note.
constexpr std::size_t kLoggedMessageLimit = 4096;

// What the log keeps of an ASCII message: all of it within the bound, else its start and the length.
std::string LoggedPattern(const std::string& message) {
  if (message.size() <= kLoggedMessageLimit) return message;
  return message.substr(0, kLoggedMessageLimit - 1) + "... [gek*rzt, " + std::to_string(message.size()) + " Zeichen]";
}

// The 12 000 items name their last field after the native count; under Wine it is another.
std::string CallPattern(const SizeCase& c, std::size_t count) {
  std::string pattern = c.callPattern;
  const std::string last = "\"F11999\"";
  if (const auto at = pattern.find(last); at != std::string::npos)
    pattern.replace(at, last.size(), "\"F" + std::to_string(count - 1) + "\"");
  return pattern;
}

class HostileSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(HostileSizeTest, IsAnsweredTheUsualWay) {
  const SizeCase& c = GetParam();
  const bool wine = BuildName() == "windows";
  const std::size_t count = wine ? c.wineCount : c.nativeCount;
  const std::string link = c.link(count);
  // Under Wine the link, quoted, follows the launcher's path on its command line, and that command line
  // is itself an argument of the box watcher's: both must stay within 32 767 characters.
  ASSERT_TRUE(!wine || link.size() <= 32100u) << link.size();
  std::unique_ptr<LauncherDriver> driver = MakeDriver();
  const fs::path dir = fs::temp_directory_path() / ("sizes_" + std::to_string(getpid()) + "_" + c.title);
  E2eCase setup;
  setup.link = link;
  const CaseRun run = RunCase(*driver, setup, dir);

  EXPECT_EQ(run.launch.exitCode, 0) << run.launch.diagnostics.substr(0, 2000);
  EXPECT_EQ(run.launch.boxes, c.boxes);
  // The link's own DEBUG line comes first, cut at the log's bound with the length noted; then at most
  // the one ERROR line, also within the bound, with the DEBUG line naming the failed CRM call just
  // before it.
  ASSERT_GE(run.messages.size(), 1u);
  EXPECT_TRUE(GlobMatch(LoggedPattern("LaunchTarnvik: " + link), run.messages[0])) << run.messages[0].substr(0, 300);
  for (const std::string& message : run.messages) EXPECT_LE(message.size(), kLoggedMessageLimit + 40);
  std::vector<std::string> errors(run.messages.begin() + 1, run.messages.end());
  if (c.errorPattern.empty()) {
    EXPECT_TRUE(errors.empty()) << LinesText(errors);
  } else {
    const bool failedCall = c.errorPattern.find("; Exception: EOle") != std::string::npos;
    ASSERT_EQ(errors.size(), failedCall ? 2u : 1u) << LinesText(errors);
    if (failedCall) {
      EXPECT_TRUE(GlobMatch("ICrm*.* fehlgeschlagen: 0x????????", errors[0])) << errors[0].substr(0, 300);
    }
    EXPECT_TRUE(GlobMatch(c.errorPattern, errors.back())) << errors.back().substr(0, 300);
  }
  if (!c.callPattern.empty()) {
    const std::string pattern = CallPattern(c, count);
    bool found = false;
    for (const auto& call : run.journal.calls) found |= GlobMatch(pattern, call.name + " " + call.arguments);
    EXPECT_TRUE(found) << pattern << "\njournal:\n" << JournalText(run.journal.calls);
  }
  ExpectAllReleased(run.journal);

  if (run.launch.peakMemoryKb > 0)
    std::printf("[ figures  ] %s: %zu characters, %.3f s wall, %.3f s CPU, %ld KB peak\n", c.title, link.size(),
                run.launch.wallSeconds, run.launch.cpuSeconds, run.launch.peakMemoryKb);
  else  // under Wine: the box watcher and Wine's start included
    std::printf("[ figures  ] %s: %zu characters, %.3f s wall\n", c.title, link.size(), run.launch.wallSeconds);
  RecordProperty("characters", static_cast<int>(link.size()));
  RecordProperty("wall_ms", static_cast<int>(run.launch.wallSeconds * 1000));
  RecordProperty("peak_kb", static_cast<int>(run.launch.peakMemoryKb));
  if (!HasFailure()) fs::remove_all(dir);
}

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.title;
}

std::string CaseName(const testing::TestParamInfo<SizeCase>& info) {
  return info.param.title;
}

INSTANTIATE_TEST_SUITE_P(Links, HostileSizeTest, testing::ValuesIn(kCases), CaseName);

}  // namespace
