#include "launcher/process_call_link.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>

#include "base/error.h"
#include "base/text.h"
#include "logging/logger.h"
#include "platform/format_settings.h"
#include "tests/support/error_capture.h"
#include "tests/support/scoped_log_config.h"

namespace {

namespace fs = std::filesystem;

// The final newline belongs to the expected text, because Run gives each box as one line.
const std::string kInvalidLinkBox = "Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!\n";

struct Call {
  std::string kind;
  std::vector<std::u16string> arguments;
  bool operator==(const Call&) const = default;
};

// Each test gets its own handlers, call list and log set-up. The folder name contains the process
// id, so test processes running side by side do not write to the same log.
class ProcessCallLinkTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("process_call_link_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    logConfig_.emplace(dir_ / "launcher.ini",
                       "[Logging]\nLevel=DEBUG\nFilePath=" + (dir_ / "launch.log").string() + "\n");
    // Must be saved before the two assignments below, or TearDown would restore the test's formats
    // in place of the original ones.
    saved_ = platform::ProcessFormatSettings();
    platform::ProcessFormatSettings().shortDateFormat = u"dd/mm/yyyy";
    platform::ProcessFormatSettings().longTimeFormat = u"hh:nn:ss.zzz";
    commands_.navigator = [this](const CallLink& link) {
      // The call is noted before the throw, so a failing handler still leaves a trace. The
      // navigator's segments are stored as they come, while the other two handlers store command
      // word, table and parameter text.
      calls_.push_back({"nav", {link.segments.begin(), link.segments.end()}});
      if (throwing_) throw ECrmError(u"nav failed");
    };
    commands_.record = [this](const CallLink& link) {
      calls_.push_back({"record", {std::u16string(link.commandWord), std::u16string(link.table), link.parameterText}});
      // The formats are copied while the handler runs, since that is the moment at which they
      // matter to a command.
      recordFormats_ = platform::ProcessFormatSettings();
      if (throwing_) throw EOleException(u"Server says no", 0x80004005L);
    };
    commands_.list = [this](const CallLink& link) {
      calls_.push_back({"list", {std::u16string(link.commandWord), std::u16string(link.table), link.parameterText}});
      recordFormats_ = platform::ProcessFormatSettings();
      if (throwing_) throw EOleException(u"Server says no", 0x80004005L);
    };
  }
  void TearDown() override {
    platform::ProcessFormatSettings() = saved_;
    // The logging configuration goes first, because its INI file and log file lie in the folder
    // removed next.
    logConfig_.reset();
    fs::remove_all(dir_);
  }

  // Runs the link; returns what the user saw (the boxes, one line each).
  std::string Run(std::u16string_view link) {
    return ShownErrors([&] { ProcessCallLink(link, commands_); });
  }
  std::string Log() const {
    std::ifstream file(dir_ / "launch.log", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }

  fs::path dir_;
  std::optional<ScopedLogConfig> logConfig_;
  platform::FormatSettings saved_;
  platform::FormatSettings recordFormats_;
  LinkCommands commands_;
  std::vector<Call> calls_;
  bool throwing_ = false;
};

TEST_F(ProcessCallLinkTest, RoutesLinks) {
  struct Case {
    std::u16string link;
    std::vector<Call> calls;
    std::string boxes;
  };
  // Decoding differs by part. The parameter text is decoded once: "%2526%C3%BC" becomes "%26ü",
  // and the resulting "%26" is not decoded again. The table keeps "T%41B", and navigator segments
  // stay encoded, with empty ones kept, also after a trailing slash. Anything after the parameter
  // segment is ignored, as "a/b" gives "a". Command words match in any case but only in full, so
  // "lists" goes to the record handler.
  const std::vector<Case> cases = {
      {u"x://edit/ADDRESS", {{"record", {u"edit", u"ADDRESS", u""}}}, ""},
      {u"x://Edit/ADDRESS/0x01", {{"record", {u"Edit", u"ADDRESS", u"0x01"}}}, ""},
      {u"x://edit/ADDRESS/a/b", {{"record", {u"edit", u"ADDRESS", u"a"}}}, ""},
      {u"x://new/APPOINTMENT?KEYWORD=Test", {{"record", {u"new", u"APPOINTMENT", u"KEYWORD=Test"}}}, ""},
      {u"x://view/T%41B/%2526%C3%BC", {{"record", {u"view", u"T%41B", u"%26ü"}}}, ""},
      {u"any:weird//edit/X", {{"record", {u"edit", u"X", u""}}}, ""},
      {u"x://NAV/Kunden", {{"nav", {u"x:", u"", u"NAV", u"Kunden"}}}, ""},
      {u"x://nav/K%C3%BC/V/", {{"nav", {u"x:", u"", u"nav", u"K%C3%BC", u"V", u""}}}, ""},
      {u"x://list/ADDRESS/CITY%3D'Kiel'/x", {{"list", {u"list", u"ADDRESS", u"CITY='Kiel'"}}}, ""},
      {u"x://LIST/ADDRESS", {{"list", {u"LIST", u"ADDRESS", u""}}}, ""},
      {u"x://lists/ADDRESS", {{"record", {u"lists", u"ADDRESS", u""}}}, ""},
      {u"x:/edit/ADDRESS", {}, kInvalidLinkBox},
      {u"", {}, kInvalidLinkBox},
  };
  for (const Case& c : cases) {
    // Without this, calls from the previous row would be counted again for this one.
    calls_.clear();
    EXPECT_EQ(Run(c.link), c.boxes) << Utf16ToUtf8(c.link);
    EXPECT_EQ(calls_, c.calls) << Utf16ToUtf8(c.link);
  }
}

TEST_F(ProcessCallLinkTest, RecordCommandsRunWithIsoFormatsAndTheNavigatorWithTheUsers) {
  // The navigator link has to run first, because a record command leaves its ISO formats in place
  // and this check would then see those.
  Run(u"x://nav/Kunden");
  EXPECT_EQ(platform::ProcessFormatSettings().shortDateFormat, u"dd/mm/yyyy");
  Run(u"x://edit/ADDRESS/0x01");
  EXPECT_EQ(recordFormats_.shortDateFormat, u"yyyy-mm-dd");
  EXPECT_EQ(recordFormats_.longTimeFormat, u"hh:nn:ss");
  EXPECT_EQ(recordFormats_.timeSeparator, saved_.timeSeparator);
  EXPECT_EQ(recordFormats_.dateSeparator, saved_.dateSeparator);
  // Both resets are needed: the copy still holds the ISO formats of the edit link, and so do the
  // process settings. Otherwise the list check could pass without the list command setting
  // anything.
  recordFormats_ = saved_;
  platform::ProcessFormatSettings() = saved_;
  Run(u"x://list/ADDRESS/1=1");
  EXPECT_EQ(recordFormats_.shortDateFormat, u"yyyy-mm-dd");
}

TEST_F(ProcessCallLinkTest, LogsTheLinkWithTheUsersFormatsFirst) {
  // Separators are fixed here because the '/' and ':' in a format stand for the current
  // separators; "dd/mm/yyyy" is then written as 31.12.2024.
  platform::ProcessFormatSettings().dateSeparator = u'.';
  platform::ProcessFormatSettings().timeSeparator = u':';
  Run(u"x://edit/ADDRESS/1");
  Run(u"x:/edit");
  // The first line has the user's formats, because the link is logged before the command switches
  // them. The second link is invalid, yet its line has ISO formats, which shows that the switch
  // outlives the first call. regex_match must cover the whole log, so an extra line fails too.
  const std::regex expected(
      "\\d\\d\\.\\d\\d\\.\\d{4}( \\d\\d:\\d\\d:\\d\\d\\.\\d{3})?: LaunchTarnvik: x://edit/ADDRESS/1\r\n"
      "\\d{4}-\\d\\d-\\d\\d( \\d\\d:\\d\\d:\\d\\d)?: LaunchTarnvik: x:/edit\r\n");
  EXPECT_TRUE(std::regex_match(Log(), expected)) << Log();
}

TEST_F(ProcessCallLinkTest, ErrorsAreLoggedAndAnsweredWithTheInvalidLinkBox) {
  throwing_ = true;
  EXPECT_EQ(Run(u"x://edit/ADDRESS/1"), kInvalidLinkBox);
  EXPECT_EQ(Run(u"x://nav/Kunden"), kInvalidLinkBox);
  const std::string log = Log();
  EXPECT_NE(log.find(": ERROR - Server says no; Exception: EOleException / Server says no\r\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find(": ERROR - nav failed; Exception: ECrmError / nav failed\r\n"), std::string::npos) << log;
}

// A failed CRM call whose code says the CRM is busy or gone gets the box that says so, with the same
// ERROR line as any other error; every other failure keeps the invalid-link box.
TEST_F(ProcessCallLinkTest, BusyAndGoneCrmsGetTheirOwnBoxes) {
  const std::string busy =
      "Das CRM ist gerade beschäftigt, vielleicht ist dort ein Dialog geöffnet. Bitte schließen Sie ihn und klicken "
      "Sie den Link erneut.\n";
  const std::string gone =
      "Das CRM wurde beendet oder ist nicht erreichbar. Bitte starten Sie es und klicken Sie den Link erneut.\n";
  struct Case {
    // The codes are positive where long has 64 bits and negative where it has 32: 0x80010001 is
    // 2147549185 in the first case. Code that compares them must cope with both.
    long code;
    bool serverText;
    // A reference, so the strings it is bound to must outlive the table; the two locals above and
    // the file's constant do.
    const std::string& box;
  };
  const Case cases[] = {
      {static_cast<long>(0x80010001), false, busy},
      {static_cast<long>(0x8001010A), false, busy},
      {static_cast<long>(0x800706BE), false, gone},
      {static_cast<long>(0x800706BA), false, gone},
      {static_cast<long>(0x80010108), false, gone},
      {static_cast<long>(0x80080005), false, gone},
      {static_cast<long>(0x800706BE), true, gone},
      {static_cast<long>(0x80004005), false, kInvalidLinkBox},
      {static_cast<long>(0x80070005), true, kInvalidLinkBox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Replaces the fixture's handler and refers to the current row, so it may only be called
    // during this turn of the loop. serverText picks the exception class, and the box must follow
    // the code for both classes.
    commands_.record = [&](const CallLink&) {
      if (c.serverText) throw EOleException(u"Server text", c.code);
      throw EOleSysError(u"System text", c.code);
    };
    EXPECT_EQ(Run(u"x://edit/ADDRESS/1"), c.box);
  }
  // Codes alone decide: an error of another class is the invalid link, whatever it says.
  commands_.record = [](const CallLink&) { throw ECrmError(u"RPC_E_CALL_REJECTED"); };
  EXPECT_EQ(Run(u"x://edit/ADDRESS/1"), kInvalidLinkBox);
  EXPECT_NE(Log().find(": ERROR - System text; Exception: EOleSysError / System text\r\n"), std::string::npos) << Log();
}

TEST_F(ProcessCallLinkTest, ForeignExceptionsAreCaughtToo) {
  // An exception from outside the program's own classes is logged under the plain class name
  // "Exception", with its what() text as the message.
  commands_.record = [](const CallLink&) { throw std::runtime_error("bad thing"); };
  EXPECT_EQ(Run(u"x://edit/ADDRESS/1"), kInvalidLinkBox);
  EXPECT_NE(Log().find(": ERROR - bad thing; Exception: Exception / bad thing\r\n"), std::string::npos) << Log();
}

}  // namespace
