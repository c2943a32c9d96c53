// The box watcher against a program that shows known boxes: every box is reported once, in order, with
// its caption and text, the program's exit code comes back, and the system's caption follows the locale.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/e2e/wine_driver.h"

namespace {

namespace fs = std::filesystem;

// The process id and the name keep runs at the same time apart; leftovers under the same path are
// deleted first, so old files cannot influence a test.
fs::path FreshFolder(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("wine_" + std::to_string(getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

fs::path BoxDemo() {
  return wine::CurrentSession().windowsBuildDir / "tools" / "box_demo.exe";
}

// captions and texts run in parallel, one entry for each argument and in the same order, since
// box_demo shows one box per argument.
struct BoxCase {
  std::string name;
  std::vector<std::string> arguments;  // box_demo's: "caption|text" or "text" (system caption)
  std::string locale;
  std::vector<std::string> captions;
  std::vector<std::string> texts;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of BoxCase; without it a failure would print the struct as raw bytes.
void PrintTo(const BoxCase& c, std::ostream* out) {
  *out << c.name;
}

class BoxWatcherTest : public testing::TestWithParam<BoxCase> {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing tries to run a
  // program in a session that did not come up.
  void SetUp() override {
    if (!wine::CurrentSession().error.empty()) GTEST_FAIL() << wine::CurrentSession().error;
  }
};

TEST_P(BoxWatcherTest, ReportsEachBoxOnceInOrderAndTheExitCode) {
  const BoxCase& c = GetParam();
  wine::Run run;
  run.program = BoxDemo();
  run.arguments = c.arguments;
  // LC_ALL overrides LANG, so both are set alike. The locale decides the system caption: "Error"
  // under C.UTF-8, "Fehler" under de_DE.UTF-8.
  run.environment = {{"LANG", c.locale}, {"LC_ALL", c.locale}};
  run.workingDirectory = FreshFolder("boxes_" + c.name);

  const wine::RunResult result = wine::RunWatched(run);

  EXPECT_EQ(result.captions, c.captions) << result.diagnostics;
  EXPECT_EQ(result.boxes, c.texts) << result.diagnostics;
  // box_demo ends with 40 plus the number of its arguments: 40 for "none", 42 for "captions", 46
  // for "many". A wrong sum means that the code was lost or that arguments were split or dropped.
  EXPECT_EQ(result.exitCode, 40 + static_cast<int>(c.arguments.size())) << result.diagnostics;
  if (!HasFailure()) fs::remove_all(run.workingDirectory);
}

// The two equal boxes in "special_text" must be reported twice, so the watcher may not merge boxes
// by their content. The names become parts of test names, where GoogleTest accepts letters, digits
// and underscores and wants no duplicates.
INSTANTIATE_TEST_SUITE_P(Boxes, BoxWatcherTest,
                         testing::Values(BoxCase{"none", {}, "C.UTF-8", {}, {}},
                                         BoxCase{"captions",
                                                 {"Titel|Erste Meldung", "Zweite Meldung"},
                                                 "C.UTF-8",
                                                 {"Titel", "Error"},
                                                 {"Erste Meldung", "Zweite Meldung"}},
                                         BoxCase{"german_caption",
                                                 {"Der Aufruf-Link ist ungültig."},
                                                 "de_DE.UTF-8",
                                                 {"Fehler"},
                                                 {"Der Aufruf-Link ist ungültig."}},
                                         BoxCase{"special_text",
                                                 {"a\\b|ő € ü \\ \"x\"", "same", "same"},
                                                 "C.UTF-8",
                                                 {"a\\b", "Error", "Error"},
                                                 {"ő € ü \\ \"x\"", "same", "same"}},
                                         BoxCase{"many",
                                                 {"1", "2", "3", "4", "5", "6"},
                                                 "C.UTF-8",
                                                 std::vector<std::string>(6, "Error"),
                                                 {"1", "2", "3", "4", "5", "6"}}),
                         [](const testing::TestParamInfo<BoxCase>& test) { return test.param.name; });

TEST(BoxWatcherStartTest, AProgramThatCannotStartIsReportedNotHung) {
  if (!wine::CurrentSession().error.empty()) GTEST_FAIL() << wine::CurrentSession().error;
  wine::Run run;
  // The folder exists and just the program is missing, so the start fails because of the program
  // and not because of its working directory.
  run.program = FreshFolder("missing") / "no_such_program.exe";
  run.workingDirectory = run.program.parent_path();

  const wine::RunResult result = wine::RunWatched(run);

  // The value -1 stands apart from box_demo's codes, which begin at 40.
  EXPECT_EQ(result.exitCode, -1);
  EXPECT_TRUE(result.boxes.empty());
  EXPECT_NE(result.diagnostics.find("cannot-start"), std::string::npos) << result.diagnostics;
  fs::remove_all(run.workingDirectory);
}

}  // namespace
