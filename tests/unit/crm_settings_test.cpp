/*
 * Checks how the CRM waiting times are read from settings text. One test hands CrmSecondsFromText
 * a table of strings; the other writes small INI texts to a temporary file and reads them back
 * with ReadCrmCallLimits, so it also covers section choice, key lookup and defaults. The fixture
 * reuses one path, and each Read replaces what the last one wrote.
 */
#include "launcher/crm_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/text.h"

namespace {

namespace fs = std::filesystem;

// The caller passes the lower bound: "0" gives 0 when least is 0 but nothing when least is 1. The
// upper bound is fixed, as 3600 passes and 3601 does not.
TEST(CrmSettingsTest, ReadsWholeSecondsInTheirRange) {
  const struct {
    const char16_t* text;
    int least;
    std::optional<int> seconds;
  } cases[] = {
      {u"20", 0, 20},
      {u"0", 0, 0},
      {u"0", 1, std::nullopt},
      {u"3600", 1, 3600},
      {u"3601", 1, std::nullopt},
      {u"", 0, std::nullopt},
      {u"-5", 0, std::nullopt},
      {u"1.5", 0, std::nullopt},
      {u"5 s", 0, std::nullopt},
      {u"99999", 0, std::nullopt},
      {u"0007", 0, 7},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CrmSecondsFromText(c.text, c.least), c.seconds) << Utf16ToUtf8(c.text) << " from " << c.least;
}

class CrmCallLimitsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side from overwriting each other's
    // file.
    ini_ = fs::temp_directory_path() / ("crm_settings_test_" + std::to_string(getpid()) + ".ini");
  }
  void TearDown() override { fs::remove(ini_); }
  CrmCallLimits Read(const std::string& text) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(ini_, std::ios::trunc) << text;
    return ReadCrmCallLimits(Utf8ToUtf16(ini_.string()));
  }
  fs::path ini_;
};

TEST_F(CrmCallLimitsTest, TakesTheCrmSectionAndDefaultsWhereItSetsNothingUsable) {
  CrmCallLimits limits = Read("[Crm]\nBusyWaitSeconds=5\nCallTimeoutSeconds=90\n");
  EXPECT_EQ(limits.busyWait, std::chrono::seconds(5));
  EXPECT_EQ(limits.callTimeout, std::chrono::seconds(90));
  // Section and key match in any case, and blanks around the value are dropped.
  limits = Read("[crm]\nbusywaitseconds = 0 \n");
  EXPECT_EQ(limits.busyWait, std::chrono::seconds(0));
  EXPECT_EQ(limits.callTimeout, std::chrono::seconds(60));
  // Zero is usable for the busy wait but not for the call timeout, so here both fall back, to 20
  // and 60.
  limits = Read("[Crm]\nBusyWaitSeconds=lang\nCallTimeoutSeconds=0\n");
  EXPECT_EQ(limits.busyWait, std::chrono::seconds(20));
  EXPECT_EQ(limits.callTimeout, std::chrono::seconds(60));
  limits = Read("[Logging]\nBusyWaitSeconds=3\n");
  EXPECT_EQ(limits.busyWait, std::chrono::seconds(20));
}

}  // namespace
