// calllink check over a tree of every kind of file: what it reports, what it skips, its exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/text.h"
#include "calllink/check_report.h"
#include "calllink/command.h"

namespace {

namespace fs = std::filesystem;
using namespace calllink;

struct Result {
  int exitCode;
  std::string out, err;
};

// Puts the subcommand in front, so the tests pass only what follows "check". Both streams come
// back as UTF-8, to be compared with plain literals.
Result Check(std::vector<std::u16string> arguments) {
  arguments.insert(arguments.begin(), u"check");
  CommandOutput output;
  const int exitCode = RunCalllink(arguments, output);
  return {exitCode, Utf16ToUtf8(output.out), Utf16ToUtf8(output.err)};
}

// The fixture tree, copied so that a file nobody can read can be put beside it.
class CheckTree : public testing::Test {
 protected:
  // The process number keeps test processes running at the same time out of each other's folder.
  // Removing the folder first clears what an interrupted run with the same number may have left,
  // which would otherwise change the counted files and links.
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("calllink_check_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::copy(fs::path(LAUNCHER_SOURCE_DIR) / "tests/fixtures/check", root_, fs::copy_options::recursive);
    // A link to nothing: listed in the folder, and no file to read behind it.
    fs::create_symlink(root_ / "missing-target.txt", root_ / "broken.txt");
  }
  void TearDown() override { fs::remove_all(root_); }
  std::u16string Root() const { return Utf8ToUtf16(root_.string()); }
  std::string Place(const char* file) const { return (root_ / file).string(); }

  fs::path root_;
};

TEST_F(CheckTree, ReportsEveryLinkOfEveryKindOfFileWithItsPlaceAndVerdict) {
  const Result result = Check({Root()});
  EXPECT_EQ(result.exitCode, kExitFailed);
  for (const std::string& line : {
           Place("intranet/index.html") +
               ":5:13: reaches the CRM: tarnvik://new/ADDRESS?NAME=M%25C3%25BCller&CITY=Kiel",
           Place("intranet/index.html") + ":6:13: ends in a box: tarnvik://edit/ADDRESS/0x0A0",
           Place("intranet/index.html") + ":7:13: reaches the CRM: tarnvik://nav/Vertrieb/Kunden",
           Place("intranet/team/wiki.md") + ":3:18: reaches the CRM: tarnvik://new/ADDRESS?NAME=Kurz",
           Place("intranet/team/wiki.md") + ":4:10: reaches the CRM: tarnvik://nav/Vertrieb",
           Place("intranet/team/wiki.md") + ":5:10: ends in a box: tarnvik://frobnicate/ADDRESS/1",
           Place("notes.txt") + ":1:29: reaches the CRM: tarnvik://edit/ADDRESS/0x0A0B",
           Place("notes.txt") + ":3:28: mangled: tarnvik://new/ADDRESS?NAME=Kurz&amp;CITY=Kiel",
           std::string("  the link was changed on its way into the file; it most likely was "
                       "tarnvik://new/ADDRESS?NAME=Kurz&CITY=Kiel"),
           Place("welcome.eml") + ":16:9: reaches the CRM: "
                                  "tarnvik://new/APPOINTMENT?KEYWORD=Planung&START_DT=datetime(2018-05-14T09:00:00)",
           Place("welcome.eml") +
               ":22:21: reaches the CRM: tarnvik://new/ADDRESS?NAME=Neue%2520Firma&CITY=L%25C3%25BCbeck",
           "skipped: " + Place("broken.txt") + ": cannot be read: ",
           "skipped: " + Place("logo.png") + ": binary",
           std::string("10 links in 4 files: 7 reach the CRM, 2 end in a box, 0 refused by the policy, 1 mangled; "),
       }) {
    // Each expected line is searched for on its own, so the order of the files in the report is
    // left open.
    EXPECT_NE(result.out.find(line), std::string::npos) << line << "\n--- in ---\n" << result.out;
  }
  // Neither the link inside the mail's attachment nor the one in the hidden folder.
  EXPECT_EQ(result.out.find("0x0A0 in an"), std::string::npos);
  EXPECT_EQ(result.out.find("ignored"), std::string::npos);
}

TEST_F(CheckTree, AnUnreadableFileIsNamedAndTheRestStillChecked) {
  // Mode 0 does not stop root from reading, so the file would be checked and the counts would
  // differ.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  // The file holds a link on purpose: if it were read, the report would say 11 links in 5 files.
  std::ofstream(root_ / "locked.txt") << "tarnvik://frobnicate/A/1\n";
  chmod((root_ / "locked.txt").c_str(), 0);
  const Result result = Check({Root()});
  EXPECT_NE(result.out.find("skipped: " + Place("locked.txt") + ": cannot be read: "), std::string::npos);
  // The totals are those of the untouched tree, so a skipped file enters neither the file count
  // nor the link count.
  EXPECT_NE(result.out.find("10 links in 4 files"), std::string::npos) << result.out;
}

// One bad link is enough to fail a whole run: wiki.md has two links that reach the CRM and one
// box, and still gives kExitFailed.
TEST_F(CheckTree, ExitCodesFollowTheWorstLink) {
  EXPECT_EQ(Check({Utf8ToUtf16(Place("intranet/team/wiki.md"))}).exitCode, kExitFailed);  // a box
  EXPECT_EQ(Check({Utf8ToUtf16(Place("notes.txt"))}).exitCode, kExitFailed);              // mangled
  EXPECT_EQ(Check({Utf8ToUtf16(Place("welcome.eml"))}).exitCode, kExitOk);
  // Binary and unreadable files alone fail nothing: there is no link in them to judge.
  EXPECT_EQ(Check({Utf8ToUtf16(Place("logo.png")), Utf8ToUtf16(Place("broken.txt"))}).exitCode, kExitOk);
  // Another scheme: none of these links is one of it.
  const Result other = Check({u"--scheme", u"crmlink", Root()});
  EXPECT_EQ(other.exitCode, kExitOk);
  // The files are still read and counted; only the links drop to 0, and a run without links
  // succeeds.
  EXPECT_NE(other.out.find("0 links in 4 files"), std::string::npos) << other.out;
}

// Only intranet/team is checked, so the INI written beside it is not itself among the files. Of
// the three links in wiki.md "new" is allowed, while "nav" and "frobnicate" are refused. The
// second would be a box without a policy, so the policy's verdict comes before the one on the
// command.
TEST_F(CheckTree, JudgesByThePolicyOfTheIniNamed) {
  std::ofstream(root_ / "launcher.ini") << "[Policy]\nAllowedCommands=new, edit\n";
  const Result result = Check({u"--ini", Utf8ToUtf16(Place("launcher.ini")), Utf8ToUtf16(Place("intranet/team"))});
  EXPECT_EQ(result.exitCode, kExitFailed);
  EXPECT_NE(result.out.find(":4:10: refused by the policy: tarnvik://nav/Vertrieb"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("2 refused by the policy"), std::string::npos) << result.out;
}

TEST_F(CheckTree, JsonCarriesEachLinkWithWhatExplainSaysOfIt) {
  const Result result = Check({u"--json", Root()});
  EXPECT_EQ(result.exitCode, kExitFailed);
  // These are fragments of the JSON, some cut off in mid-value, so they also fix the order and
  // spacing of the keys they span.
  for (const char* part :
       {"{\"files\":4,\"links\":10,\"reachCrm\":7,\"boxes\":2,\"refused\":0,\"mangled\":1,\"failed\":true",
        "\"line\":3,\"column\":28,\"link\":\"tarnvik://new/ADDRESS?NAME=Kurz&amp;CITY=Kiel\","
        "\"verdict\":\"mangled-link\",\"explanation\":{\"link\":",
        "\"verdict\":\"box\"", "\"reason\":\"binary"}) {
    EXPECT_NE(result.out.find(part), std::string::npos) << part << "\n--- in ---\n" << result.out;
  }
  // What a script reads from standard output stays JSON; the skipped files are named on standard error.
  EXPECT_NE(result.err.find("skipped"), std::string::npos);
}

// These mistakes give kExitUsage, apart from the kExitFailed of a run that found a bad link, so a
// script can tell the two apart. The message and the usage text both go to standard error.
TEST(CalllinkCheck, AnswersAWrongCommandLineWithItsUsage) {
  const struct {
    std::vector<std::u16string> arguments;
    std::string err;
  } cases[] = {
      {{}, "no file or folder given"},
      {{u"--json", u"--sarif", u"."}, "--json or --sarif, not both"},
      {{u"--scheme"}, "--scheme needs a value"},
      {{u"--scheme", u"x", u"."}, "drive"},
      {{u"--ini", u"/nonexistent/launcher.ini", u"."}, "no file"},
      {{u"--xml", u"."}, "unknown option \"--xml\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    const Result result = Check(c.arguments);
    EXPECT_EQ(result.exitCode, kExitUsage);
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("usage: calllink check"), std::string::npos);
  }
  // Help that was asked for is a success, unlike the same usage text after a mistake.
  EXPECT_EQ(Check({u"--help"}).exitCode, kExitOk);
}

TEST(CalllinkCheck, WritesPathsAsSarifUris) {
  EXPECT_EQ(PathAsUri(u"intranet/team/wiki.md"), "intranet/team/wiki.md");
  EXPECT_EQ(PathAsUri(u"C:\\Intranet\\Seite 1.html"), "file:///C:/Intranet/Seite%201.html");
  EXPECT_EQ(PathAsUri(u"/srv/wiki/Grüße#1.md"), "file:///srv/wiki/Gr%C3%BC%C3%9Fe%231.md");
}

}  // namespace
