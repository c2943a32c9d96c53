/*
 * Checks the INI reader against small files written byte by byte. Read fetches one value through
 * ReadProfileString, while the last two tests call ReadProfileSection, which also reports whether
 * the file was missing, unreadable or read. Each test has its own path, and nothing exists there
 * until the test writes it.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/text.h"

namespace {

class ProfileTest : public testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests apart that run at the same time.
    path_ = std::filesystem::temp_directory_path() /
            ("profile_test_" + std::to_string(getpid()) + "_" +
             testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
  }
  void TearDown() override { std::filesystem::remove(path_); }

  // Binary mode keeps the bytes as given, and string_view carries the length, so the zero bytes of
  // UTF-16 text are written too.
  void Write(std::string_view bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::u16string Read(std::u16string_view section, std::u16string_view key, std::u16string_view fallback = u"<none>") {
    return platform::ReadProfileString(Utf8ToUtf16(path_.string()), section, key, fallback);
  }

  std::filesystem::path path_;
};

TEST_F(ProfileTest, ReadsValuesAsTheProfileReaderDoes) {
  // The repeated names are deliberate. "Level" before any section and in [Other] must not be
  // found, "Level=second" loses to the first value, and the second [Logging] section is ignored,
  // so "Late" gives the fallback. Quotes are removed only as a matching pair around the whole
  // value: "x' and a lone quote stay as they are.
  Write(
      "; comment\n"
      "Level=outside\n"
      "[Other]\n"
      "Level=other\n"
      "  [ logging ]  \r\n"
      "  LEVEL  =  debug  \r\n"
      "Double=\"  quoted  \"\n"
      "Single=' x '\n"
      "Mixed=\"x'\n"
      "Lone=\"\n"
      "Inner=a\"b\"\n"
      "Empty=\n"
      "Equals=a=b\n"
      "Umlaut=C:\\Müller\\log.txt\n"
      "Level=second\n"
      "[Logging]\n"
      "Late=ignored\n");
  struct Case {
    std::u16string key;
    std::u16string value;
  };
  const Case cases[] = {
      {u"level", u"debug"},    {u"Double", u"  quoted  "}, {u"Single", u" x "},
      {u"Mixed", u"\"x'"},     {u"Lone", u"\""},           {u"Inner", u"a\"b\""},
      {u"Empty", u""},         {u"Equals", u"a=b"},        {u"Umlaut", u"C:\\Müller\\log.txt"},
      {u"Missing", u"<none>"}, {u"Late", u"<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(u"Logging", c.key), c.value) << Utf16ToUtf8(c.key);
  EXPECT_EQ(Read(u"Nothing", u"Level"), u"<none>");
}

TEST_F(ProfileTest, CutsLongValuesAt2047Characters) {
  // 3000 characters go in and the first 2047 come back, with no error to tell the caller that the
  // value was cut.
  Write("[S]\nK=" + std::string(3000, 'v') + "\n");
  EXPECT_EQ(Read(u"S", u"K"), std::u16string(2047, u'v'));
}

TEST_F(ProfileTest, AcceptsByteOrderMarks) {
  Write("\xEF\xBB\xBF[S]\nK=\xC3\xBC\n");
  EXPECT_EQ(Read(u"s", u"k"), u"ü");
  const std::u16string wide = u"[S]\r\nK=ü€\r\n";
  std::string bytes = "\xFF\xFE";
  // Writes each unit with its low byte first, as the mark FF FE announces: the euro sign U+20AC
  // becomes AC 20.
  for (char16_t c : wide) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  Write(bytes);
  EXPECT_EQ(Read(u"S", u"K"), u"ü€");
}

TEST_F(ProfileTest, MissingFileGivesTheDefault) {
  EXPECT_EQ(Read(u"Logging", u"Level", u"ERROR"), u"ERROR");
}

TEST_F(ProfileTest, ReadsAWholeSectionAndEverySectionName) {
  Write(
      "[Logging]\nLevel=DEBUG\n"
      "[ polcy ]\nAllowedTables=x\n"
      "[Policy]\n ; a comment\n  AllowedComands = edit \nAllowedTables=\"ADDRESS, "
      "DOCUMENT\"\nBareKey\nallowedtables=second\n"
      "[policy]\nMaxLinkLength=1\n");
  const platform::ProfileSection section = platform::ReadProfileSection(Utf8ToUtf16(path_.string()), u"POLICY");
  EXPECT_EQ(section.state, platform::ProfileSection::State::kRead);
  // Names come back trimmed and in file order, and a repeated section is listed again. The
  // misspelt "polcy" appears too, so a caller can notice it.
  EXPECT_EQ(section.sectionNames, (std::vector<std::u16string>{u"Logging", u"polcy", u"Policy", u"policy"}));
  // The first section of the name only, every key once in order, values read as ReadProfileString reads
  // them.
  const std::vector<std::pair<std::u16string, std::u16string>> expected = {{u"AllowedComands", u"edit"},
                                                                           {u"AllowedTables", u"ADDRESS, DOCUMENT"}};
  EXPECT_EQ(section.entries, expected);
}

TEST_F(ProfileTest, AMissingFileIsNoneAndAFileThatCannotBeReadSaysSo) {
  const platform::ProfileSection missing = platform::ReadProfileSection(Utf8ToUtf16(path_.string()), u"Policy");
  EXPECT_EQ(missing.state, platform::ProfileSection::State::kMissing);
  EXPECT_TRUE(missing.entries.empty());
  // A folder in the file's place cannot be read as one, whoever runs the test (root reads every file).
  std::filesystem::create_directory(path_);
  const platform::ProfileSection folder = platform::ReadProfileSection(Utf8ToUtf16(path_.string()), u"Policy");
  std::filesystem::remove(path_);
  EXPECT_EQ(folder.state, platform::ProfileSection::State::kUnreadable);
  // Only the presence of a reason is checked, not its wording. The state must differ from
  // kMissing, so that a caller can tell an absent file from one it failed to read.
  EXPECT_FALSE(folder.reason.empty());
  EXPECT_TRUE(folder.entries.empty());
}

}  // namespace
