/*
 * Runs the logger against real files in a temporary folder and checks the level, the target and
 * the exact bytes of the lines. Logger configuration and date formats belong to the process, so
 * the fixture sets them up before each test and puts them back afterwards. A test usually calls
 * Configure to write and load an ini file, then logs, then compares ReadLog with the expected
 * text. Where no log file can be used, ShownErrors captures the debug output instead.
 */
#include "logging/logger.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "base/error.h"
#include "base/text.h"
#include "platform/format_settings.h"
#include "tests/support/error_capture.h"
#include "tests/support/scoped_environment_variable.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an own folder and fixed date formats, and undoes both, since the logger's
// settings would otherwise reach the next test in the same process.
class LoggerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("logger_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    // The copy has to be taken before the changes below, which go through a reference to the
    // process-wide settings themselves.
    saved_ = platform::ProcessFormatSettings();
    platform::FormatSettings& formats = platform::ProcessFormatSettings();
    // The "-" in the format is literal text, so the "/" set as date separator must not show up in
    // a stamp.
    formats.shortDateFormat = u"yyyy-mm-dd";
    formats.longTimeFormat = u"hh:nn:ss";
    formats.dateSeparator = u'/';
    formats.timeSeparator = u':';
  }
  void TearDown() override {
    platform::ProcessFormatSettings() = saved_;
    // This has to come before the folder is removed, because Configure writes its ini file there.
    // Loading an ini without FilePath also takes the logger off the file about to be deleted.
    Configure("[Logging]\nLevel=ERROR\n");
    fs::remove_all(dir_);
  }

  std::u16string Configure(const std::string& ini) {
    const fs::path path = dir_ / "launcher.ini";
    // The stream is a temporary that closes at the end of the statement, so the ini is complete on
    // disk before it is loaded. Opening it truncates the file, and nothing of an earlier
    // configuration remains.
    std::ofstream(path, std::ios::binary) << ini;
    const std::u16string iniPath = Utf8ToUtf16(path.string());
    LoadLogConfig(iniPath);
    return iniPath;
  }
  std::string LogPath() const { return (dir_ / "launch.log").string(); }
  // Binary mode keeps CR LF visible to the tests. A log that does not exist reads as empty text,
  // so a line that was never written fails a comparison.
  std::string ReadLog() const {
    std::ifstream file(LogPath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }

  fs::path dir_;
  platform::FormatSettings saved_;
};

TEST_F(LoggerTest, LevelFromIni) {
  struct Case {
    std::string text;
    int level;
  };
  // Case and surrounding blanks do not matter; an unknown word and an empty value both fall back
  // to ERROR.
  const Case cases[] = {{"debug", kLogDebug}, {"  Info  ", kLogInfo}, {"WARN", kLogWarn},
                        {"ERROR", kLogError}, {"VERBOSE", kLogError}, {"", kLogError}};
  for (const Case& c : cases) {
    Configure("[Logging]\nLevel=" + c.text + "\n");
    EXPECT_EQ(LogLevel(), c.level) << c.text;
  }
  Configure("[Other]\nLevel=DEBUG\n");
  EXPECT_EQ(LogLevel(), kLogError);
}

TEST_F(LoggerTest, MissingIniIsReportedAndDefaultsApply) {
  // Loading other values first proves that a missing ini resets level and path, instead of leaving
  // the previous ones in force.
  Configure("[Logging]\nLevel=DEBUG\nFilePath=x.log\n");
  const std::u16string missing = Utf8ToUtf16((dir_ / "nothing.ini").string());
  const std::string output = ShownErrors([&] { LoadLogConfig(missing); });
  EXPECT_EQ(output, "[debug] Konfigurationsdatei nicht gefunden: " + Utf16ToUtf8(missing) + "\n");
  EXPECT_EQ(LogLevel(), kLogError);
  EXPECT_EQ(LogFilePath(), u"");
}

TEST_F(LoggerTest, FilePathExpandsEnvironmentVariables) {
  ScopedEnvironmentVariable testDir("LOGGER_TEST_DIR", dir_.string());
  ScopedEnvironmentVariable unknown("LOGGER_TEST_UNKNOWN", std::nullopt);
  struct Case {
    std::string written;
    std::string expected;
  };
  // Quotes around the path are removed, an unknown variable stays as written with its percent
  // signs, and a relative path is not made absolute.
  const Case cases[] = {
      {"%LOGGER_TEST_DIR%/launch.log", dir_.string() + "/launch.log"},
      {"\"%LOGGER_TEST_DIR%/a b.log\"", dir_.string() + "/a b.log"},
      {"%LOGGER_TEST_UNKNOWN%/launch.log", "%LOGGER_TEST_UNKNOWN%/launch.log"},
      {"relative.log", "relative.log"},
  };
  for (const Case& c : cases) {
    Configure("[Logging]\nFilePath=" + c.written + "\n");
    EXPECT_EQ(Utf16ToUtf8(LogFilePath()), c.expected) << c.written;
  }
  const std::string longDir(400, 'd');
  testDir.Set(longDir);
  Configure("[Logging]\nFilePath=%LOGGER_TEST_DIR%/launch.log\n");
  EXPECT_EQ(Utf16ToUtf8(LogFilePath()), longDir + "/launch.log");  // no 260-character cut
}

TEST_F(LoggerTest, LinesCarryTimeStampSeparatorAndCrLf) {
  Configure("[Logging]\nLevel=DEBUG\nFilePath=" + LogPath() + "\n");
  LogDebug(u"LaunchTarnvik: x://edit/ADDRESS");
  LogError(u"Mueller");
  LogException(u"Boom", EOleSysError(u"Boom", 1));
  // The time is optional, so a stamp with just a date matches as well. As regex_match covers the
  // whole log, a fourth line or a missing CR would fail.
  const std::regex expected(
      "\\d{4}-\\d\\d-\\d\\d( \\d\\d:\\d\\d:\\d\\d)?: LaunchTarnvik: x://edit/ADDRESS\r\n"
      "\\d{4}-\\d\\d-\\d\\d( \\d\\d:\\d\\d:\\d\\d)?: ERROR - Mueller\r\n"
      "\\d{4}-\\d\\d-\\d\\d( \\d\\d:\\d\\d:\\d\\d)?: ERROR - Boom; Exception: EOleSysError / Boom\r\n");
  const std::string log = ReadLog();
  EXPECT_TRUE(std::regex_match(log, expected)) << log;
}

// A message is one line whatever it quotes: control characters are written escaped.
TEST_F(LoggerTest, ControlCharactersAreWrittenEscaped) {
  Configure("[Logging]\nLevel=DEBUG\nFilePath=" + LogPath() + "\n");
  // CR, LF and tab get their letter, other control characters \x and two hex digits. The text with
  // a NUL gives its length, 7, because the constructor would otherwise stop at the NUL.
  const struct {
    std::u16string message;
    std::string written;
  } cases[] = {
      {u"1\r\n2026-12-14 15:00:00: ERROR - forged line\r\n", "1\\r\\n2026-12-14 15:00:00: ERROR - forged line\\r\\n"},
      {u"a\tb", "a\\tb"},
      {std::u16string(u"nul\0end", 7), "nul\\x00end"},
      {u"\x01\x1B\x1F\x7F", "\\x01\\x1B\\x1F\\x7F"},
      {u"next\u0085line", "next\\x85line"},
      {u"C:\\path\\n ~", "C:\\path\\n ~"},  // backslashes and printable text stay as they are
  };
  for (const auto& c : cases) {
    // Each round reads back a single message. This also requires the logger to create the file
    // again, as a handle kept from the round before would write to a deleted file.
    fs::remove(LogPath());
    LogError(c.message);
    const std::string log = ReadLog();
    EXPECT_TRUE(std::regex_match(log, std::regex("[^\r\n]*: ERROR - [^\r\n]*\r\n"))) << log;
    const std::string expected = ": ERROR - " + c.written + "\r\n";
    // A shorter log would make the subtraction below wrap around and substr throw.
    ASSERT_GE(log.size(), expected.size()) << log;
    EXPECT_EQ(log.substr(log.size() - expected.size()), expected);
  }
}

// A link of any length adds a bounded amount per message; the cut says how long the message was, and a
// message within the bound is written whole.
TEST_F(LoggerTest, OneMessageIsCutAtTheBoundWithItsLengthNoted) {
  Configure("[Logging]\nLevel=DEBUG\nFilePath=" + LogPath() + "\n");
  // The bound applies to the escaped text, while the note counts the original characters: 50000
  // times U+0001 would be written as 200000 characters but is noted as 50000. The cut must not
  // split an escape, hence the whole \x01 before the dots. The pattern .{1,2} matches the umlaut,
  // two bytes in UTF-8.
  const struct {
    std::u16string message;
    std::string ending;  // a regular expression for the message's end, the line's CR LF included
  } cases[] = {
      {std::u16string(4096, u'a'), "aaaa\r\n"},
      {std::u16string(100000, u'b'), "bbb\\.\\.\\. \\[gek.{1,2}rzt, 100000 Zeichen\\]\r\n"},
      {std::u16string(100000, u'\n'), "\\\\n\\.\\.\\. \\[gek.{1,2}rzt, 100000 Zeichen\\]\r\n"},
      {std::u16string(50000, u'\x01'), "\\\\x01\\.\\.\\. \\[gek.{1,2}rzt, 50000 Zeichen\\]\r\n"},
  };
  for (const auto& c : cases) {
    fs::remove(LogPath());
    LogDebug(c.message);
    const std::string log = ReadLog();
    // The colons within the time have no blank after them, so the first ": " is the end of the
    // stamp.
    const std::string message = log.substr(log.find(": ") + 2);
    EXPECT_TRUE(std::regex_search(message, std::regex(c.ending + "$"))) << message.substr(message.size() - 60);
    // The 40 bytes leave room for the note and the line end: "... [gekürzt, 100000 Zeichen]" takes
    // 30 bytes in UTF-8, and CR LF two more.
    EXPECT_LE(message.size(), 4096u + 40u);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
  }
}

TEST_F(LoggerTest, LevelSuppressesDebugLines) {
  Configure("[Logging]\nLevel=WARN\nFilePath=" + LogPath() + "\n");
  LogDebug(u"hidden");
  LogError(u"shown");
  const std::string log = ReadLog();
  EXPECT_EQ(log.find("hidden"), std::string::npos);
  EXPECT_NE(log.find(": ERROR - shown\r\n"), std::string::npos);
}

TEST_F(LoggerTest, WithoutFileLinesGoToDebugOutput) {
  Configure("[Logging]\nLevel=ERROR\n");
  const std::string output = ShownErrors([] { LogError(u"no file"); });
  // On the debug output the line ends in a bare LF, unlike the CR LF in a file.
  EXPECT_TRUE(std::regex_match(output, std::regex("\\[debug\\] [^\n]*: ERROR - no file\n"))) << output;
}

TEST_F(LoggerTest, UnopenableFileIsReportedAndTheCallerGoesOn) {
  const std::string path = (dir_ / "missing-folder" / "launch.log").string();
  Configure("[Logging]\nFilePath=" + path + "\n");
  const std::string output = ShownErrors([] { LogError(u"lost"); });
  // Comparing the whole output shows that the reason is reported but the message itself is not
  // diverted to the debug output. The missing folder is not created either.
  EXPECT_EQ(output, "[debug] Cannot open file \"" + path + "\". No such file or directory\n");
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(LoggerTest, AppendsToAnExistingFileOthersHaveOpen) {
  std::ofstream(LogPath(), std::ios::binary) << "old\r\n";
  std::ifstream reader(LogPath());  // another process's viewer holding the file
  Configure("[Logging]\nFilePath=" + LogPath() + "\n");
  LogError(u"new");
  const std::string log = ReadLog();
  // A search backwards limited to position 0 tests for a prefix, so the old content must still
  // stand at the very start.
  EXPECT_EQ(log.rfind("old\r\n", 0), 0u);
  EXPECT_NE(log.find(": ERROR - new\r\n"), std::string::npos);
}

}  // namespace
