// What only the Windows build can show: the command line as Windows hands it over, the system's profile
// reader, environment expansion and ANSI code page, the localised box caption and the user's date, time
// and number formats. Observed through the launcher's log file and its boxes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>

#include "tests/e2e/wine_driver.h"
#include "tests/support/process.h"
#include "tests/support/refcrm_environment.h"

namespace {

namespace fs = std::filesystem;

// Box texts are compared in this file's own encoding, while the log is compared as Windows-1252
// bytes, which is why expected log texts further down spell their umlauts as hex escapes.
constexpr char kInvalidLink[] = "Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!";
constexpr char kPolicyRefused[] =
    "Ihr Administrator hat diesen Aufruf-Link nicht freigegeben. Bitte wenden Sie sich an Ihren Administrator.";
constexpr char kGerman[] = "de_DE.UTF-8";
constexpr char kEnglish[] = "C.UTF-8";

// Binary mode keeps the CRLF pairs and code page bytes as they are. A file that is missing or
// cannot be opened gives an empty string, so "no log" and "empty log" look alike to the callers.
std::string ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Splits at CRLF and drops the pair, so "a\r\nb\r\n" gives "a" and "b" with no empty entry after
// the final CRLF. Text after the last CRLF still counts as a line, and a lone \n stays inside its
// line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// One start of launcher.exe in a fresh folder, with the command line written out in full.
struct Launch {
  // The tail is appended directly to the quoted program name, so it must bring its own leading
  // blank, as in " x:/edit/ADDRESS".
  explicit Launch(std::string tail) : commandTail(std::move(tail)) {}
  std::string commandTail;  // what follows the program's name on the command line
  std::string ini = "[Logging]\r\nLevel=DEBUG\r\nFilePath=launcher.log\r\n";  // $DIR: the folder, as Windows sees it
  std::string locale = kEnglish;
  // Start overwrites LANG and LC_ALL with the locale, but other names set here win over the
  // variables Start adds for the CRM.
  std::map<std::string, std::string> environment;
  std::string folderName = "case";                       // may hold a space
  std::function<void(const fs::path& dir)> beforeStart;  // runs once the folder and its INI are written
};

struct Outcome {
  fs::path dir;
  wine::RunResult run;
  // Read from launcher.log in the case folder. A test whose INI names another log file has to read
  // that file itself.
  std::string log;  // the log file's bytes
};

class LauncherWindowsTest : public testing::Test {
 protected:
  // The process id and test name keep concurrent runs out of each other's folders. When the
  // session has an error, the fatal failure returns before root_ is set and the test body does not
  // run; TearDown then sees the failure and leaves the empty path alone.
  void SetUp() override {
    if (!wine::CurrentSession().error.empty()) GTEST_FAIL() << wine::CurrentSession().error;
    root_ = fs::temp_directory_path() /
            ("wine_" + std::to_string(getpid()) + "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  // A failed test leaves its folders for a look at the log and the INI file.
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(root_);
  }

  // Builds the case folder, runs the launcher in it to its end and collects what it left behind.
  // The exit code is checked without stopping, so the caller still gets the outcome for its own
  // checks.
  Outcome Start(const Launch& launch) {
    Outcome outcome;
    outcome.dir = root_ / launch.folderName;
    // Cases in one test usually share the folder name "case". Wiping it keeps an earlier case's
    // log, database and journal from satisfying the next one's checks; it also means results must
    // be read before the next Start.
    fs::remove_all(outcome.dir);
    fs::create_directories(outcome.dir);
    const fs::path launcher = outcome.dir / "launcher.exe";
    fs::copy_file(wine::CurrentSession().windowsBuildDir / "launcher" / "launcher.exe", launcher);
    std::string ini = launch.ini;
    // Each round replaces one four-character $DIR, until none is left, so an INI text can name
    // absolute paths in a folder that is known only here.
    for (std::size_t at; (at = ini.find("$DIR")) != std::string::npos;)
      ini.replace(at, 4, wine::WindowsPath(outcome.dir));
    // The temporary stream closes at the end of this statement, so the INI is complete on disk
    // before the hook or the launcher opens it.
    std::ofstream(outcome.dir / "launcher.ini", std::ios::binary) << ini;
    // A failing ASSERT inside the hook returns from the hook alone; the launcher is started all
    // the same.
    if (launch.beforeStart) launch.beforeStart(outcome.dir);

    wine::Run run;
    run.program = launcher;
    // The program path is quoted because the folder may hold a space. The tail goes in unchanged,
    // without added quotes or escapes, since its exact characters are what the command line tests
    // are about.
    run.commandLine = "\"" + wine::WindowsPath(launcher) + "\"" + launch.commandTail;
    run.environment = launch.environment;
    run.environment["LANG"] = launch.locale;
    run.environment["LC_ALL"] = launch.locale;
    // merge keeps entries that already exist, so a variable given by the test is not replaced by
    // the one meant for the reference CRM.
    run.environment.merge(
        RefcrmVariables(wine::WindowsPath(outcome.dir / "crm.db"), wine::WindowsPath(outcome.dir / "journal.jsonl")));
    run.workingDirectory = outcome.dir;
    outcome.run = wine::RunWatched(run);
    outcome.log = ReadBytes(outcome.dir / "launcher.log");
    EXPECT_EQ(outcome.run.exitCode, 0) << outcome.run.diagnostics;
    return outcome;
  }

  fs::path root_;
};

// ---------------------------------------------------------------- the command line

struct CommandLineCase {
  std::string tail;                 // after the quoted program name
  std::optional<std::string> link;  // the link the launcher logs; none: it got no argument
};

TEST_F(LauncherWindowsTest, TakesTheFirstArgumentByTheSystemsQuotingRules) {
  // Quotes group and vanish, so "A B"C becomes A BC, and an unclosed quote runs to the end. A
  // backslash does not escape a quote: A\"B" gives A\B. Control characters such as \x01 separate
  // like blanks, and empty arguments are passed over, so "" followed by a link yields the link.
  const std::vector<CommandLineCase> cases = {
      {" x:/edit/ADDRESS", "x:/edit/ADDRESS"},
      {" \"x:/edit/ADD RESS\"", "x:/edit/ADD RESS"},
      {" x:/edit/\"A B\"C", "x:/edit/A BC"},
      {" x:/edit/ADDRESS second \"third one\"", "x:/edit/ADDRESS"},
      {" \"\" x:/edit/ADDRESS", "x:/edit/ADDRESS"},
      {" \"\"x:/edit/ADDRESS", "x:/edit/ADDRESS"},
      {"\t\x01x:/edit/ADDRESS\t", "x:/edit/ADDRESS"},
      {" \"x:/edit/ADDRESS", "x:/edit/ADDRESS"},
      {" x:/edit/A\\\"B\"", "x:/edit/A\\B"},
      {"", std::nullopt},
      {" \"\"", std::nullopt},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE("command line tail [" + c.tail + "]");
    const Outcome outcome = Start(Launch(c.tail));
    if (c.link) {
      EXPECT_EQ(outcome.run.boxes, std::vector<std::string>{kInvalidLink}) << outcome.run.diagnostics;
      const std::vector<std::string> lines = Lines(outcome.log);
      // Exactly one line is expected, as these links end in the box without a further log entry.
      // The ASSERT also guards the access to lines[0].
      ASSERT_EQ(lines.size(), 1u) << outcome.log;
      // Comparing the end of the line from the separator onwards ignores the time stamp but
      // catches any stray blank, quote or second argument after the link.
      EXPECT_TRUE(lines[0].ends_with(": LaunchTarnvik: " + *c.link)) << lines[0];
    } else {
      EXPECT_TRUE(outcome.run.boxes.empty()) << outcome.run.diagnostics;
      EXPECT_EQ(outcome.log, "");
    }
  }
}

TEST_F(LauncherWindowsTest, FindsItsIniBesideItselfInAFolderWithASpace) {
  Launch launch(" x:/edit/ADDRESS");
  // The space forces the quoted program name to be split off correctly before the folder can be
  // derived. The link is logged at DEBUG level, which comes from the INI, so its line shows that
  // the INI was found.
  launch.folderName = "with space";
  const Outcome outcome = Start(launch);
  EXPECT_EQ(outcome.run.boxes, std::vector<std::string>{kInvalidLink});
  EXPECT_NE(outcome.log.find(": LaunchTarnvik: x:/edit/ADDRESS\r\n"), std::string::npos) << outcome.log;
}

// ---------------------------------------------------------------- the INI file

struct IniCase {
  // Shown in the failure trace, and also compared in the loop to recognise the UTF-16 case, so
  // renaming that case needs a change there too.
  std::string name;
  std::string ini;
  bool debugLineExpected;
  // Relative to the case folder; differs from the default where the INI names another log file.
  std::string logFile = "launcher.log";
};

TEST_F(LauncherWindowsTest, ReadsItsIniThroughTheSystemsProfileReader) {
  const std::vector<IniCase> cases = {
      {"names ignore case, value trimmed", "[logging]\r\n  LEVEL =  debug  \r\nfilepath = launcher.log\r\n", true},
      {"value in double quotes", "[Logging]\r\nLevel=\"DEBUG\"\r\nFilePath=\"$DIR\\quoted.log\"\r\n", true,
       "quoted.log"},
      {"value in single quotes", "[Logging]\r\nLevel='DEBUG'\r\nFilePath='launcher.log'\r\n", true},
      {"WARN keeps the link out", "[Logging]\r\nLevel=WARN\r\nFilePath=launcher.log\r\n", false},
      {"unknown level means ERROR", "[Logging]\r\nLevel=VERBOSE\r\nFilePath=launcher.log\r\n", false},
      {"key in another section", "[Other]\r\nLevel=DEBUG\r\n[Logging]\r\nFilePath=launcher.log\r\n", false},
      {"commented out", "[Logging]\r\n;Level=DEBUG\r\nFilePath=launcher.log\r\n", false},
      {"first of two wins", "[Logging]\r\nLevel=DEBUG\r\nLevel=ERROR\r\nFilePath=launcher.log\r\n", true},
      {"UTF-16 file", std::string("\xFF\xFE", 2), true},  // filled in below
  };
  // Taken by value because the UTF-16 case extends its own INI text.
  for (IniCase c : cases) {
    SCOPED_TRACE(c.name);
    if (c.name == "UTF-16 file") {
      // Follows the byte order mark FF FE with each ASCII character as a little-endian pair: "["
      // becomes 5B 00. The bytes are appended singly because a plain string literal would end at
      // its first zero when turned into a std::string.
      for (char ch : std::string("[Logging]\r\nLevel=DEBUG\r\nFilePath=launcher.log\r\n")) {
        c.ini += ch;
        c.ini += '\0';
      }
    }
    Launch launch(" x:/edit/ADDRESS");
    launch.ini = c.ini;
    const Outcome outcome = Start(launch);
    const std::string log = ReadBytes(outcome.dir / c.logFile);
    // Checks both directions: the link must be present at DEBUG and absent otherwise. The box
    // below is expected at every level, so a missing line cannot be mistaken for a launcher that
    // never handled the link.
    EXPECT_EQ(log.find("LaunchTarnvik: x:/edit/ADDRESS") != std::string::npos, c.debugLineExpected) << log;
    EXPECT_EQ(outcome.run.boxes, std::vector<std::string>{kInvalidLink});
  }
}

// While another program holds launcher.ini without sharing, the launcher cannot know the policy: it
// refuses the link rather than run it unrestricted, and nothing reaches the CRM. Once the file is free,
// the same link, which the policy allows, runs.
TEST_F(LauncherWindowsTest, RefusesEveryLinkWhileAnotherProgramHoldsItsIniWithoutSharing) {
  Launch launch(" \"x://new/ADDRESS?NAME=Kurz\"");
  launch.ini = "[Logging]\r\nLevel=DEBUG\r\nFilePath=launcher.log\r\n[Policy]\r\nAllowedTables=ADDRESS\r\n";
  // Declared outside the hook so that the holding process lives on while Start runs the launcher,
  // and can be waited for afterwards.
  std::optional<Process> holder;
  launch.beforeStart = [&holder](const fs::path& dir) {
    ProcessCommand holderCommand;
    holderCommand.program = wine::WineProgram();
    holderCommand.arguments = {wine::WindowsPath(wine::CurrentSession().windowsBuildDir / "tools" / "file_holder.exe"),
                               wine::WindowsPath(dir / "launcher.ini"), wine::WindowsPath(dir / "held"), "10"};
    holderCommand.environment = wine::CurrentSession().environment;
    holderCommand.timeout = std::chrono::seconds(60);
    holder.emplace(holderCommand);
    // Waits up to 300 times 0.1 s, about 30 s, for the marker file. Without this the launcher
    // could read the INI before the holder has it.
    for (int i = 0; i < 300 && !fs::exists(dir / "held"); ++i) usleep(100000);
    ASSERT_TRUE(fs::exists(dir / "held")) << "file_holder.exe never held launcher.ini";
  };
  const Outcome locked = Start(launch);
  EXPECT_EQ(locked.run.boxes, std::vector<std::string>{kPolicyRefused}) << locked.run.diagnostics;
  // Must be read before the second Start wipes the folder. A journal that was never created reads
  // as empty and passes as well.
  EXPECT_EQ(ReadBytes(locked.dir / "journal.jsonl").find("ICrmForm.NewRecord"), std::string::npos);
  ASSERT_TRUE(holder);
  // The holder has to be gone before the second Start, which deletes and rewrites the same
  // launcher.ini.
  const ProcessResult held = holder->Wait();
  EXPECT_EQ(held.exitCode, 0) << held.stderrText;

  // Without clearing the hook, the second run would start another holder and be refused again.
  launch.beforeStart = nullptr;
  const Outcome free = Start(launch);
  EXPECT_TRUE(free.run.boxes.empty()) << free.run.diagnostics;
  // The same link reaching NewRecord shows that the refusal above came from the held file and not
  // from the link or its policy.
  EXPECT_NE(ReadBytes(free.dir / "journal.jsonl").find("ICrmForm.NewRecord"), std::string::npos);
}

// ---------------------------------------------------------------- environment variables in the log path

TEST_F(LauncherWindowsTest, ExpandsTempInTheLogPath) {
  // Lies beside the case folder, not in it, because Start empties that one. The space in its name
  // checks that the expanded path is used whole.
  const fs::path temp = root_ / "temp folder";
  fs::remove_all(temp);
  fs::create_directories(temp);
  Launch launch(" x:/edit/ADDRESS");
  launch.ini = "[Logging]\r\nLevel=DEBUG\r\nFilePath=%TEMP%\\launch.log\r\n";
  launch.environment["TEMP"] = wine::WindowsPath(temp);
  Start(launch);
  EXPECT_NE(ReadBytes(temp / "launch.log").find("LaunchTarnvik: x:/edit/ADDRESS"), std::string::npos);
}

TEST_F(LauncherWindowsTest, ExpandsWindowsOwnTempWhenNoneIsGiven) {
  // The process id makes the name unique, since the search below runs through a user profile that
  // other test processes may share.
  const std::string name = "launch_" + std::to_string(getpid()) + ".log";
  Launch launch(" x:/edit/ADDRESS");
  launch.ini = "[Logging]\r\nLevel=DEBUG\r\nFilePath=%TEMP%\\" + name + "\r\n";
  Start(launch);
  // Wine's TEMP is a folder of the prefix's user profile.
  const fs::path users = fs::path(wine::CurrentSession().environment.at("WINEPREFIX")) / "drive_c" / "users";
  std::string found;
  // Unreadable folders are skipped instead of ending the search with an exception. If the log is
  // not found, the text stays empty and the final check fails.
  for (const auto& entry : fs::recursive_directory_iterator(users, fs::directory_options::skip_permission_denied)) {
    if (entry.path().filename() != name) continue;
    found = ReadBytes(entry.path());
    // This file lies outside root_, so TearDown would not remove it.
    fs::remove(entry.path());
    break;
  }
  EXPECT_NE(found.find("LaunchTarnvik: x:/edit/ADDRESS"), std::string::npos);
}

// ---------------------------------------------------------------- ANSI code page, caption, formats

TEST_F(LauncherWindowsTest, WritesTheLogInTheAnsiCodePageWithoutBestFit) {
  for (const char* locale : {kEnglish, kGerman}) {
    SCOPED_TRACE(locale);
    Launch launch(" \"x:/edit/Größe ő Ł € „x“ Ａdmin＂\"");
    launch.locale = locale;
    // The expected text below is split after \xDF because a hex escape takes in every hex digit
    // that follows, and the "e" of "Größe" is one.
    const Outcome outcome = Start(launch);
    // Windows-1252: ö F6, ß DF, € 80, „ 84, “ 93. ő, Ł and the fullwidth lookalikes have no place in it:
    // each becomes "?", never the plain letter or a real quote.
    EXPECT_NE(outcome.log.find(": LaunchTarnvik: x:/edit/Gr\xF6\xDF"
                               "e ? ? \x80 \x84x\x93 ?dmin?\r\n"),
              std::string::npos)
        << outcome.log;
  }
}

// A click adds a bounded amount to the log, however long its link.
TEST_F(LauncherWindowsTest, CutsALongLinksLineAndNotesItsLength) {
  // 21 characters before the value, 20000 times "a" and 3 for %0A make 20024.
  const std::string link = "x://new/ADDRESS?NAME=" + std::string(20000, 'a') + "%0A";
  Launch launch(" " + link);
  const Outcome outcome = Start(launch);
  const std::vector<std::string> lines = Lines(outcome.log);
  ASSERT_FALSE(lines.empty()) << outcome.run.diagnostics;
  const std::string& first = lines[0];
  EXPECT_LE(first.size(), 4096u + 80u);
  EXPECT_NE(first.find("LaunchTarnvik: x://new/ADDRESS?NAME=aaaa"), std::string::npos);
  // The 15 is the length of "LaunchTarnvik: ", which counts towards the noted length: 15 + 20024
  // gives 20039. The number is that of the uncut text, not of what remains.
  const std::string note = "... [gek\xFCrzt, " + std::to_string(15 + link.size()) + " Zeichen]";
  // The message shows the last 80 bytes; the size test keeps the unsigned subtraction from
  // wrapping on a shorter line.
  EXPECT_TRUE(first.ends_with(note)) << first.substr(first.size() > 80 ? first.size() - 80 : 0);
}

TEST_F(LauncherWindowsTest, BoxCaptionIsTheSystemsLocalisedWordForError) {
  const std::vector<std::pair<std::string, std::string>> cases = {{kGerman, "Fehler"}, {kEnglish, "Error"}};
  for (const auto& [locale, caption] : cases) {
    SCOPED_TRACE(locale);
    Launch launch(" x:/edit/ADDRESS");
    launch.locale = locale;
    const Outcome outcome = Start(launch);
    // The box text stays German under both locales; the caption alone follows the system's
    // language.
    EXPECT_EQ(outcome.run.boxes, std::vector<std::string>{kInvalidLink});
    EXPECT_EQ(outcome.run.captions, std::vector<std::string>{caption});
  }
}

struct StampCase {
  std::string locale;
  std::string firstLine;  // the link's line: the user's own formats
};

TEST_F(LauncherWindowsTest, TimeStampsUseTheUsersFormatsUntilARecordCommandSetsIsoOnes) {
  // One or two digits are accepted for day, month and hour because the users' formats need not pad
  // them. The patterns must match the whole line, so nothing may precede the date.
  const std::vector<StampCase> cases = {
      {kGerman, R"(\d{1,2}\.\d{1,2}\.\d{4} \d{1,2}:\d{2}:\d{2}: LaunchTarnvik: .*)"},
      {kEnglish, R"(\d{1,2}/\d{1,2}/\d{4} \d{1,2}:\d{2}:\d{2} (AM|PM): LaunchTarnvik: .*)"},
  };
  for (const StampCase& c : cases) {
    SCOPED_TRACE(c.locale);
    Launch launch(" \"x://edit/ADDRESS/NAME='Niemand'\"");
    launch.locale = c.locale;
    const Outcome outcome = Start(launch);
    const std::vector<std::string> lines = Lines(outcome.log);
    // Both lines are needed: the first is stamped before the record command changes the formats,
    // the second after it.
    ASSERT_GE(lines.size(), 2u) << outcome.log << outcome.run.diagnostics;
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(c.firstLine))) << lines[0];
    // Whatever went wrong with the record (not found, or no CRM at all), it is logged in the new formats.
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}: ERROR - .*)")))
        << lines[1];
  }
}

struct FloatCase {
  std::string locale;
  std::string argument;
  bool accepted;
};

TEST_F(LauncherWindowsTest, FloatValuesUseTheUsersDecimalSeparator) {
  if (!fs::exists(wine::CurrentSession().windowsBuildDir / "refcrm" / "refcrm.dll"))
    GTEST_SKIP() << "refcrm.dll is not built; values are converted only once the CRM answers";
  // Each spelling is tried under both locales, so a launcher that accepted point and comma alike
  // would fail as surely as one that ignored the locale.
  const std::vector<FloatCase> cases = {
      {kGerman, "1,5", true}, {kGerman, "1.5", false}, {kEnglish, "1.5", true}, {kEnglish, "1,5", false}};
  for (const FloatCase& c : cases) {
    SCOPED_TRACE(c.locale + " float(" + c.argument + ")");
    Launch launch(" \"x://new/ADDRESS/NAME=Test&RATING=float(" + c.argument + ")\"");
    launch.locale = c.locale;
    const Outcome outcome = Start(launch);
    const std::string journal = ReadBytes(outcome.dir / "journal.jsonl");
    const std::string error = "'" + c.argument + "' ist kein g\xFCltiger Gleitkommawert";  // in Windows-1252
    if (c.accepted) {
      // "1,5" in German and "1.5" in English must both arrive as the same double, so the journal
      // entry does not depend on the locale.
      EXPECT_NE(journal.find(R"({"vt":"R8","v":1.5})"), std::string::npos) << journal << outcome.log;
      EXPECT_TRUE(outcome.run.boxes.empty()) << outcome.log;
    } else {
      // The log names the offending value as it was typed, while the user sees the general box for
      // an invalid link.
      EXPECT_NE(outcome.log.find(error), std::string::npos) << outcome.log;
      EXPECT_EQ(outcome.run.boxes, std::vector<std::string>{kInvalidLink});
    }
  }
}

}  // namespace
