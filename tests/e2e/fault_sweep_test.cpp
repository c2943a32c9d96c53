// The fault sweep: a link for every command path runs once against the reference CRM; then each CRM call
// of its journal fails in turn, and each call that hands back an object or a value answers null or an
// object of the wrong kind. Every run must end the usual way: exit 0, the invalid-link box with one ERROR
// line carrying the failure's text (or the box the commands give for a missing object), no CRM call after
// the failed one, and every CRM object released. Under Wine a sample of the links runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "tests/e2e/case_runner.h"

namespace {

namespace fs = std::filesystem;

constexpr char kInvalidLink[] = "Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!";
constexpr char kConnectFailed[] = "Fehler beim Verbinden mit VYX Tarnvik.";

// How a run must end.
struct Outcome {
  enum Kind {
    kAsWithoutFault,  // the answer is not used: the same boxes, calls and log as the run without fault
    kBoundary,        // one ERROR line with the error's class, and the invalid-link box
    kBox,             // a command's own box, no ERROR line with an error class
  } kind = kBoundary;
  const char* box = nullptr;  // kBox
};

// A null or wrong-kind answer whose outcome differs from the rule of thumb (see the test below).
struct Answer {
  const char* rule;  // as REFCRM_FAULTS takes it
  Outcome outcome;
};

struct SweepLink {
  const char* title;
  const char* link;
  bool inWineSample;
  std::vector<Answer> answers = {};
};

const SweepLink kLinks[] = {
    {"NewOnARecordTable", "x://new/ADDRESS?NAME=Sweep&CITY=Kiel", true},
    {"NewAppointment", "x://new/APPOINTMENT?KEYWORD=Sweep", false},
    // Without a record the CRM refuses the values applied to it.
    {"NewDocument", "x://new/DOCUMENT?KEYWORD=Sweep&Link=a,b", false, {{"ICrmForm.NewRecord#1=null", {}}}},
    {"NewEMail", "x://new/EMAILSTORE?SUBJECT=Sweep", true},
    {"EditByIdentifier", "x://edit/ADDRESS/0x0A0B", false},
    {"EditByFilterWithOneMatch", "x://edit/ADDRESS/NAME='Arndt'", true},
    {"EditByFilterWithNoMatch", "x://edit/ADDRESS/NAME='Niemand'", false},
    {"EditByFilterWithSeveralMatches", "x://edit/ADDRESS/CITY='Hamburg'", false},
    {"View", "x://view/pKvoxCalendar.KvoxCalendarView/A=1&B=2", true},
    {"List", "x://list/ADDRESS/CITY='Hamburg'", false},
    // Only the last level's identifier is used: a null one on the way changes nothing, a null last one
    // leaves no view to open.
    {"NavByPath",
     "x://nav/Sales/Region/North",
     true,
     {{"ICrmQuery.FieldValue#2=null", {Outcome::kAsWithoutFault}},
      {"ICrmQuery.FieldValue#3=null", {Outcome::kBox, "Die Ansicht konnte nicht geöffnet werden."}}}},
    // The command reads the session information first without using it; the view lookup uses it.
    {"NavByIdentifier",
     "x://nav/0x0A0B",
     true,
     {{"ICrmApplication.GetSessionInfo#1=null", {Outcome::kAsWithoutFault}}}},
};

int Occurrence(const std::vector<JournalCall>& calls, std::size_t index) {
  return static_cast<int>(std::count_if(calls.begin(), calls.begin() + static_cast<long>(index) + 1,
                                        [&](const JournalCall& call) { return call.name == calls[index].name; }));
}

std::vector<std::string> ErrorLines(const CaseRun& run) {
  std::vector<std::string> errors;
  for (const auto& message : run.messages)
    if (message.rfind("ERROR - ", 0) == 0) errors.push_back(message);
  return errors;
}

class FaultSweepTest : public testing::TestWithParam<SweepLink> {
 protected:
  void SetUp() override {
    if (BuildName() == "windows" && !GetParam().inWineSample) GTEST_SKIP() << "not in the Wine sample";
    driver_ = MakeDriver();
    root_ = fs::temp_directory_path() / ("sweep_" + std::to_string(getpid()) + "_" + GetParam().title);
    baseline_ = Run("");
    ASSERT_EQ(baseline_.launch.exitCode, 0) << baseline_.launch.diagnostics;
    ASSERT_FALSE(baseline_.journal.calls.empty());
    for (const auto& error : ErrorLines(baseline_)) ASSERT_EQ(error.find("; Exception: "), std::string::npos) << error;
    ExpectAllReleased(baseline_.journal);
  }

  void TearDown() override {
    if (!HasFailure()) fs::remove_all(root_);
  }

  CaseRun Run(const std::string& faults) {
    E2eCase c;
    c.link = GetParam().link;
    c.faults = faults;
    return RunCase(*driver_, c, root_ / std::to_string(runs_++));
  }

  bool IsFormCreation(std::size_t index) const {
    const auto& calls = baseline_.journal.calls;
    // The navigator and the list create no table form.
    const std::string link = GetParam().link;
    const bool formless = link.rfind("x://nav/", 0) == 0 || link.rfind("x://list/", 0) == 0;
    if (formless || calls[index].name != "ICrmApplication.CreateComponent") return false;
    return Occurrence(calls, index) == 1;
  }

  std::unique_ptr<LauncherDriver> driver_;
  fs::path root_;
  CaseRun baseline_;
  int runs_ = 0;
};

TEST_P(FaultSweepTest, EveryFailingCallEndsAtTheBoundary) {
  const auto& calls = baseline_.journal.calls;
  for (std::size_t k = 0; k < calls.size(); ++k) {
    const std::string rule = calls[k].name + "#" + std::to_string(Occurrence(calls, k));
    const std::string text = "Sweep " + rule + " failed";
    SCOPED_TRACE(rule);
    const CaseRun run = Run(rule + "=0x80004005:" + text);
    EXPECT_EQ(run.launch.exitCode, 0) << run.launch.diagnostics;
    EXPECT_EQ(run.launch.boxes, std::vector<std::string>{kInvalidLink}) << run.launch.diagnostics;
    const std::string errorLine =
        ServerFailurePattern(*driver_, "ERROR - " + text + "; Exception: EOleException / " + text);
    const std::vector<std::string> errors = ErrorLines(run);
    EXPECT_TRUE(errors.size() == 1 && GlobMatch(errorLine, errors.front())) << "log:\n" << LinesText(run.logLines);
    const std::vector<JournalCall> expected(calls.begin(), calls.begin() + static_cast<long>(k) + 1);
    EXPECT_EQ(CallNames(run.journal.calls), CallNames(expected)) << "journal:\n" << JournalText(run.journal.calls);
    ExpectAllReleased(run.journal);
  }
}

TEST_P(FaultSweepTest, NullAndWrongKindAnswersEndAsTheCommandsSay) {
  const auto& calls = baseline_.journal.calls;
  int answered = 0;
  for (std::size_t k = 0; k < calls.size(); ++k) {
    const std::string& name = calls[k].name;
    const bool form = IsFormCreation(k);
    // The wrong kind of object for each call that hands one out; none for the calls that hand out values.
    std::string wrongKind;
    if (name == "ICrmApplication.CreateComponent")
      wrongKind = form && std::string(GetParam().link).find("EMAILSTORE") != std::string::npos ? "form"
                  : form                                                                       ? "view"
                                                                                               : "form";
    else if (name == "ICrmApplication.CreateService")
      wrongKind = "view";
    else if (name == "ICrmApplication.GetHost" || name == "ICrmForm.NewRecord")
      wrongKind = "form";
    const bool value = name == "ICrmApplication.GetTableProperty" || name == "ICrmApplication.GetSessionInfo" ||
                       name == "ICrmQuery.FieldValue" || name == "ICrmHost.ContextValue";
    if (wrongKind.empty() && !value) continue;

    std::vector<std::string> answers{"null"};
    if (!wrongKind.empty()) answers.push_back("as:" + wrongKind);
    for (const std::string& answer : answers) {
      const std::string rule = name + "#" + std::to_string(Occurrence(calls, k)) + "=" + answer;
      SCOPED_TRACE(rule);
      // The rule of thumb: a missing form is the connection box; the record object is passed over unused
      // and the context value passed on as it is; any other missing or wrong object, or null value, ends
      // at the boundary. The link's own answers say where the commands do otherwise.
      Outcome outcome;
      if (form && answer == "null")
        outcome = {Outcome::kBox, kConnectFailed};
      else if (name == "ICrmForm.NewRecord" || name == "ICrmHost.ContextValue")
        outcome = {Outcome::kAsWithoutFault};
      for (const Answer& known : GetParam().answers)
        if (rule == known.rule) outcome = known.outcome;
      ++answered;
      const CaseRun run = Run(rule.substr(0, rule.find('=')) + "=" + answer);
      EXPECT_EQ(run.launch.exitCode, 0) << run.launch.diagnostics;
      const std::vector<std::string> errors = ErrorLines(run);
      switch (outcome.kind) {
        case Outcome::kAsWithoutFault:
          EXPECT_EQ(run.launch.boxes, baseline_.launch.boxes);
          EXPECT_EQ(CallNames(run.journal.calls), CallNames(calls)) << "journal:\n" << JournalText(run.journal.calls);
          EXPECT_EQ(errors, ErrorLines(baseline_));
          break;
        case Outcome::kBoundary:
          EXPECT_EQ(run.launch.boxes, std::vector<std::string>{kInvalidLink});
          EXPECT_EQ(errors.size(), 1u) << "log:\n" << LinesText(run.logLines);
          for (const auto& error : errors) EXPECT_NE(error.find("; Exception: E"), std::string::npos) << error;
          break;
        case Outcome::kBox:
          EXPECT_EQ(run.launch.boxes, std::vector<std::string>{outcome.box});
          for (const auto& error : errors) EXPECT_EQ(error.find("; Exception: "), std::string::npos) << error;
          break;
      }
      // Whatever the answer, nothing happens in the CRM that the run without fault did not do.
      EXPECT_LE(run.journal.calls.size(), calls.size());
      ExpectAllReleased(run.journal);
    }
  }
  EXPECT_GT(answered, 0);
}

void PrintTo(const SweepLink& link, std::ostream* os) {
  *os << link.link;
}

std::string LinkName(const testing::TestParamInfo<SweepLink>& info) {
  return info.param.title;
}

INSTANTIATE_TEST_SUITE_P(Links, FaultSweepTest, testing::ValuesIn(kLinks), LinkName);

}  // namespace
