// The POSIX seams against Windows' own: the same table of inputs through tools/platform_probe, built
// natively and for Windows (run under Wine), both in a German locale with the Windows-1252 character set,
// must give the same results row for row. Rows where the two systems are known to differ by design
// (the INI reader's treatment of ";" keys, the transliteration of characters Windows has no best fit
// for, the short day names and AM/PM designators, which glibc's and Wine's locale data give differently:
// "So" and "" against "So." and "AM") are left out of the table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/e2e/wine_driver.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

struct IniFile {
  std::string name;
  std::string bytes;
};

std::string Utf16LeWithMark(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

const std::vector<IniFile> kIniFiles = {
    {"plain.ini",
     "[Logging]\r\n"
     "Level =  debug  \r\n"
     "FilePath=\"C:\\x y\\log.txt\"\r\n"
     "Single='quoted'\r\n"
     "Half=\"half'\r\n"
     "Inner=a \"b\" c\r\n"
     "Empty=\r\n"
     "  Spaced Key  = v\r\n"
     "Dup=first\r\n"
     "Dup=second\r\n"
     "Eq=a=b\r\n"
     "NoValue\r\n"
     "[ Other ]\r\n"
     "k=other\r\n"
     "[logging]\r\n"
     "late=yes\r\n"},
    {"unix.ini", "[Logging]\nLevel=WARN\nFilePath=%TEMP%\\launch.log\n"},
    {"bom8.ini", "\xEF\xBB\xBF[S]\r\nk=\xC3\xA4\xC5\x91\xE2\x82\xAC\r\n"},
    {"bom16.ini", Utf16LeWithMark(u"[S]\r\nk=\u00E4\u0151\r\n")},
    {"long.ini", "[S]\r\nk=" + std::string(3000, 'x') + "\r\n"},
    {"bytes.bin", std::string("MZ\0\x01\xFF\r\n\x1A end", 12)},
};

const char kTable[] =
    "profile\tplain.ini\tLogging\tLevel\tdef\n"
    "profile\tplain.ini\tLOGGING\tlevel\tdef\n"
    "profile\tplain.ini\tLogging\tFilePath\tdef\n"
    "profile\tplain.ini\tLogging\tSingle\tdef\n"
    "profile\tplain.ini\tLogging\tHalf\tdef\n"
    "profile\tplain.ini\tLogging\tInner\tdef\n"
    "profile\tplain.ini\tLogging\tEmpty\tdef\n"
    "profile\tplain.ini\tLogging\tSpaced Key\tdef\n"
    "profile\tplain.ini\tLogging\tDup\tdef\n"
    "profile\tplain.ini\tLogging\tEq\tdef\n"
    "profile\tplain.ini\tLogging\tmissing\tdef\n"
    "profile\tplain.ini\tLogging\tmissing\t\n"
    "profile\tplain.ini\tOther\tk\tdef\n"
    "profile\tplain.ini\tLogging\tlate\tdef\n"
    "profile\tplain.ini\tNope\tLevel\tdef\n"
    "profile\tunix.ini\tLogging\tLevel\tERROR\n"
    "profile\tunix.ini\tLogging\tFilePath\t\n"
    "profile\tnone.ini\tLogging\tLevel\tERROR\n"
    "profile\tbom8.ini\tS\tk\tdef\n"
    "profile\tbom16.ini\tS\tk\tdef\n"
    "profile\tlong.ini\tS\tk\tdef\n"
    "section\tplain.ini\tLogging\n"
    "section\tplain.ini\tother\n"
    "section\tplain.ini\tNope\n"
    "section\tunix.ini\tLogging\n"
    "section\tbom16.ini\tS\n"
    "section\tnone.ini\tLogging\n"
    "section\t.\tLogging\n"
    "ansi\tplain ASCII ~!\n"
    "ansi\tGr\\u00FC\\u00DFe \\u00C4\\u00D6\\u00DC \\u20AC \\u00A7\n"
    "ansi\t\\u0151\\u0150\\u0142\\u0141\\u0107\\u0160\\u017E\n"
    "ansi\t\\u201Equote\\u201C \\u2013 \\u2026\n"
    "ansi\t\\u4E2D\\u6587\n"
    "ansi\t\\uD83D.\n"
    "ansi\t\\uFF21dmin\\uFF02 \\u00A0\\u2019\n"
    "datetime\tyyyy-mm-dd\thh:nn:ss\t2018\t5\t14\t13\t27\t41\t0\n"
    "datetime\tyyyy-mm-dd\thh:nn:ss\t2018\t5\t14\t0\t0\t0\t0\n"
    "datetime\tyyyy-mm-dd\thh:nn:ss\t2018\t5\t14\t0\t0\t0\t1\n"
    "datetime\tdd/mm/yyyy\thh:nn:ss\t1\t1\t1\t23\t59\t59\t999\n"
    "datetime\td/m/yy\th:n:s.zzz\t2009\t12\t31\t9\t5\t7\t42\n"
    "format\tyyyy-mm-dd hh:nn:ss\t2018\t5\t4\t3\t7\t1\t0\n"
    "format\td/m/yy h:n:s\t2018\t5\t4\t3\t7\t1\t0\n"
    "format\t'literal' \"text\" yy\t2018\t5\t4\t3\t7\t1\t0\n"
    "format\tdddd, d. mmmm yyyy\t2018\t3\t4\t13\t7\t1\t0\n"
    "format\tdddd mmmm\t2018\t10\t3\t13\t7\t1\t0\n"
    "format\tmmm\t2018\t3\t4\t13\t7\t1\t0\n"
    "filestart\tbytes.bin\t4\n"
    "filestart\tbytes.bin\t11\n"
    "filestart\tbytes.bin\t4096\n"
    "filestart\tbytes.bin\t0\n"
    "filestart\tnone.bin\t4\n"
    "filestart\t.\t4\n"
    "separators\n";

std::vector<std::string> ReadLines(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> TableRows() {
  std::vector<std::string> rows;
  std::string text = kTable;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    rows.push_back(text.substr(start, end - start));
  return rows;
}

TEST(PlatformProbeTest, PosixSeamsGiveWhatWindowsGivesForTheSameInputs) {
  if (!wine::CurrentSession().error.empty()) GTEST_FAIL() << wine::CurrentSession().error;
  // The session made de_DE.CP1252 for this side; Wine's side reads de_DE.UTF-8 from the same place.
  const std::string locales = wine::CurrentSession().environment.at("LOCPATH");

  const fs::path dir = fs::temp_directory_path() / ("wine_" + std::to_string(getpid()) + "_probe");
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const IniFile& ini : kIniFiles) std::ofstream(dir / ini.name, std::ios::binary) << ini.bytes;
  std::ofstream(dir / "table.txt", std::ios::binary) << kTable;

  ProcessCommand native;
  native.program = NATIVE_PLATFORM_PROBE;
  native.arguments = {(dir / "table.txt").string(), (dir / "posix.txt").string()};
  native.environment = {{"LOCPATH", locales}, {"LANG", "de_DE.CP1252"}, {"LC_ALL", "de_DE.CP1252"}};
  const ProcessResult nativeResult = RunProcess(native);
  ASSERT_EQ(nativeResult.exitCode, 0) << nativeResult.stderrText;

  wine::Run windows;
  windows.program = wine::CurrentSession().windowsBuildDir / "tools" / "platform_probe.exe";
  windows.arguments = {wine::WindowsPath(dir / "table.txt"), wine::WindowsPath(dir / "windows.txt")};
  windows.environment = {{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "de_DE.UTF-8"}};
  windows.workingDirectory = dir;
  const wine::RunResult windowsResult = wine::RunWatched(windows);
  ASSERT_EQ(windowsResult.exitCode, 0) << windowsResult.diagnostics;

  const std::vector<std::string> rows = TableRows();
  const std::vector<std::string> posix = ReadLines(dir / "posix.txt");
  const std::vector<std::string> win = ReadLines(dir / "windows.txt");
  ASSERT_EQ(posix.size(), rows.size());
  ASSERT_EQ(win.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(posix[i], win[i]) << "for " << rows[i];
  // Windows' German separators, which the native locale must match for the rows above to agree.
  EXPECT_EQ(win.back(), "separators\tdate. time: decimal,");
  if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace
