// The launcher binary in a folder of its own, with its INI file beside it: start-up, configuration,
// logging and the invalid-link answer, without the CRM.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>

#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

// The tests compare standard error as a whole, so the newline that ends the box's one line belongs
// to the expected text.
const std::string kInvalidLinkBox = "Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!\n";
// A time stamp in the user's formats (the C locale's: mm/dd/yy and hh:nn:ss).
const std::string kUserStamp = "\\d\\d/\\d\\d/\\d\\d( \\d\\d:\\d\\d:\\d\\d)?";

// Binary mode keeps the log's \r\n visible to the patterns. A file that cannot be opened reads as
// an empty string, so a missing log shows up as a failed match.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Gives each test a private folder with its own copy of the launcher, because the INI file is
// looked for beside the binary. Process id and test name in the folder's name keep test processes
// running side by side apart. TearDown removes the folder after a failure too, so failure messages
// must carry the log or output themselves.
class SpineTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("spine_e2e_" + std::to_string(getpid()) + "_" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an ended run with the same process id would make copy_file below throw,
    // since it does not overwrite.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    launcher_ = dir_ / "launcher";
    fs::copy_file(LAUNCHER_BINARY, launcher_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // launcher starts. A second call replaces the earlier text.
  void WriteIni(const std::string& text) { std::ofstream(dir_ / "launcher.ini", std::ios::binary) << text; }

  // Builds the command without starting it, so that one test can start many at once. No value
  // means no argument at all, while an empty string is passed as an empty argument. The fixed
  // locale gives the stamps the form kUserStamp expects, and the working folder is also the
  // launcher's, where the tests look for a relative log path.
  ProcessCommand Command(std::optional<std::string> link) const {
    ProcessCommand command;
    command.program = launcher_;
    if (link) command.arguments.push_back(*link);
    command.environment["LC_ALL"] = "C.UTF-8";
    command.workingDirectory = dir_;
    return command;
  }
  ProcessResult Run(std::optional<std::string> link, const std::map<std::string, std::string>& environment = {}) {
    ProcessCommand command = Command(std::move(link));
    // insert keeps keys that are already there, so an LC_ALL passed in would not replace the one
    // set by Command.
    command.environment.insert(environment.begin(), environment.end());
    return RunProcess(command);
  }

  fs::path dir_;
  fs::path launcher_;
};

TEST_F(SpineTest, WithoutArgumentOnlyTheConfigurationIsRead) {
  WriteIni("[Logging]\nLevel=DEBUG\nFilePath=launch.log\n");
  const ProcessResult result = Run(std::nullopt);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.stderrText, "");
  EXPECT_EQ(result.stdoutText, "");
  // Even at level DEBUG a start without a link has nothing to log, so the file is not even
  // created.
  EXPECT_FALSE(fs::exists(dir_ / "launch.log"));

  // An empty argument counts as none, as "" does on Windows.
  const ProcessResult empty = Run(std::string());
  EXPECT_EQ(empty.exitCode, 0);
  EXPECT_EQ(empty.stderrText, "");
  EXPECT_FALSE(fs::exists(dir_ / "launch.log"));
}

TEST_F(SpineTest, MissingIniIsReportedOnTheDebugOutput) {
  const std::string notice = "[debug] Konfigurationsdatei nicht gefunden: " + (dir_ / "launcher.ini").string() + "\n";
  ProcessResult result = Run(std::nullopt);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.stderrText, notice);
  // Defaults: level ERROR, so the link itself is not logged; the box still shows.
  result = Run("x:/edit/ADDRESS");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.stderrText, notice + kInvalidLinkBox);
}

// A launcher.ini that is there but cannot be read (a folder in its place here: unreadable whoever runs
// the test) leaves the policy unknown: every link is refused with the policy box, and the debugger
// output says why. A start without a link reads no policy and refuses nothing.
TEST_F(SpineTest, AnIniThatCannotBeReadRefusesEveryLink) {
  fs::create_directory(dir_ / "launcher.ini");
  const std::string path = (dir_ / "launcher.ini").string();
  const std::string notFound = "[debug] Konfigurationsdatei nicht gefunden: " + path + "\n";
  // This link has both slashes, unlike the x:/ links of the other tests, so the answer expected is
  // the policy box and not the invalid-link box.
  const ProcessResult result = Run("x://edit/ADDRESS/0xAD000000000000000000000000000001");
  EXPECT_EQ(result.exitCode, 0);
  const std::string& out = result.stderrText;
  // The output is checked in three pieces because the log line in the middle carries a time stamp
  // that changes with each run.
  EXPECT_TRUE(out.starts_with(notFound + "[debug] Tarnvik launcher: \"" + path +
                              "\" cannot be read (Is a directory); its [Policy] is unknown, so every link is "
                              "refused.\n"))
      << out;
  // The log without its settings writes to the debugger output too.
  EXPECT_NE(out.find(": ERROR - Die Richtlinie erlaubt diesen Aufruf-Link nicht (launcher.ini): launcher.ini kann "
                     "nicht gelesen werden (Is a directory), daher wird jeder Aufruf-Link abgelehnt\n"),
            std::string::npos)
      << out;
  EXPECT_TRUE(
      out.ends_with("Ihr Administrator hat diesen Aufruf-Link nicht freigegeben. Bitte wenden Sie sich an "
                    "Ihren Administrator.\n"))
      << out;
  const ProcessResult none = Run(std::nullopt);
  EXPECT_EQ(none.stderrText, notFound);
}

TEST_F(SpineTest, ShortLinkShowsTheInvalidLinkBoxAndLogsTheLink) {
  WriteIni("[Logging]\nLevel=DEBUG\nFilePath=" + (dir_ / "launch.log").string() + "\n");
  const ProcessResult result = Run("x:/edit/ADDRESS");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.stderrText, kInvalidLinkBox);
  const std::string log = ReadFile(dir_ / "launch.log");
  // regex_match must cover the whole file, so this also proves that exactly one line was written.
  EXPECT_TRUE(std::regex_match(log, std::regex(kUserStamp + ": LaunchTarnvik: x:/edit/ADDRESS\r\n"))) << log;
}

TEST_F(SpineTest, LevelDecidesWhetherTheLinkIsLogged) {
  struct Case {
    std::string level;
    bool logged;
  };
  // Case, surrounding blanks and quotes do not matter. An unknown level such as VERBOSE leaves the
  // link unlogged, as ERROR does.
  const Case cases[] = {{"debug", true}, {"  DeBuG  ", true}, {"\"DEBUG\"", true}, {"INFO", false},
                        {"warn", false}, {"ERROR", false},    {"VERBOSE", false}};
  for (const Case& c : cases) {
    // Without this the log of the "DEBUG" case would still be there for INFO, which expects none.
    fs::remove(dir_ / "launch.log");
    WriteIni("[Logging]\nLevel=" + c.level + "\nFilePath=launch.log\n");
    const ProcessResult result = Run("x:/a");
    EXPECT_EQ(result.exitCode, 0) << c.level;
    EXPECT_EQ(result.stderrText, kInvalidLinkBox) << c.level;
    EXPECT_EQ(fs::exists(dir_ / "launch.log"), c.logged) << c.level;
  }
}

TEST_F(SpineTest, LogPathExpandsEnvironmentVariables) {
  // The blank in the folder's name checks that the expanded path is used whole.
  const fs::path temp = dir_ / "temp folder";
  fs::create_directories(temp);
  WriteIni("[Logging]\nLevel=DEBUG\nFilePath=%TEMP%/launch.log\n");
  const ProcessResult result = Run("x:/b", {{"TEMP", temp.string()}});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.stderrText, kInvalidLinkBox);
  const std::string log = ReadFile(temp / "launch.log");
  EXPECT_TRUE(std::regex_match(log, std::regex(kUserStamp + ": LaunchTarnvik: x:/b\r\n"))) << log;
}

TEST_F(SpineTest, LogFolderThatDoesNotExistLosesTheLineWithANotice) {
  const fs::path log = dir_ / "no such folder" / "launch.log";
  WriteIni("[Logging]\nLevel=DEBUG\nFilePath=" + log.string() + "\n");
  const ProcessResult result = Run("x:/c");
  EXPECT_EQ(result.exitCode, 0);
  // The lost line changes neither the box nor the exit code; the notice comes before the box.
  EXPECT_EQ(result.stderrText,
            "[debug] Cannot open file \"" + log.string() + "\". No such file or directory\n" + kInvalidLinkBox);
  EXPECT_FALSE(fs::exists(log.parent_path()));
}

TEST_F(SpineTest, LogLinesGoToTheDebugOutputWithoutFile) {
  WriteIni("[Logging]\nLevel=DEBUG\n");
  const ProcessResult result = Run("x:/ü");
  EXPECT_EQ(result.exitCode, 0);
  // The box text goes into the pattern unescaped: its full stop matches any character, the rest
  // matches itself. On this output a log line ends in \n, not in the file's \r\n.
  EXPECT_TRUE(std::regex_match(result.stderrText,
                               std::regex("\\[debug\\] " + kUserStamp + ": LaunchTarnvik: x:/ü\n" + kInvalidLinkBox)))
      << result.stderrText;
}

TEST_F(SpineTest, ConcurrentLaunchersLoseNoLine) {
  constexpr int kLaunchers = 20;
  WriteIni("[Logging]\nLevel=DEBUG\nFilePath=" + (dir_ / "launch.log").string() + "\n");
  std::vector<Process> running;
  running.reserve(kLaunchers);
  // All launchers are started before the first Wait, so that their writes to the one log can
  // overlap.
  for (int i = 0; i < kLaunchers; ++i) running.emplace_back(Command("x:/launcher/" + std::to_string(i)));
  for (Process& process : running) {
    const ProcessResult result = process.Wait();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.stderrText, kInvalidLinkBox);
  }
  const std::string log = ReadFile(dir_ / "launch.log");
  // kUserStamp already holds group 1, the optional time, so the launcher's number is group 2.
  const std::regex line(kUserStamp + ": LaunchTarnvik: x:/launcher/(\\d+)\r\n");
  std::set<int> seen;
  std::size_t start = 0;
  while (start < log.size()) {
    const std::size_t end = log.find("\r\n", start);
    // This must stop the test: with npos, end + 2 would wrap round to 1 and the loop would read
    // the log again from there.
    ASSERT_NE(end, std::string::npos) << log;
    std::smatch match;
    // The two extra characters keep the \r\n in the text, which the pattern demands.
    const std::string text = log.substr(start, end + 2 - start);
    ASSERT_TRUE(std::regex_match(text, match, line)) << text;
    // insert reports false for a number already seen, so a line written twice fails here; a lost
    // one fails the count below.
    EXPECT_TRUE(seen.insert(std::stoi(match[2].str())).second) << text;
    start = end + 2;
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kLaunchers)) << log;
}

}  // namespace
