/*
 * Checks the path helpers as plain text operations, with Windows and POSIX paths side by side and
 * no access to a file system. The same results are therefore expected on every platform the tests
 * run on.
 */
#include "calllink/paths.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace {

using namespace calllink;

TEST(CalllinkPaths, SplitsFolderAndFileNameOfBothKindsOfPath) {
  struct Case {
    std::u16string path, folder, file;
  };
  // A root keeps its separator, so "C:\launcher.log" gives "C:\" and not "C:", which Windows reads
  // as the current folder of that drive. A bare file name has an empty folder.
  const Case cases[] = {
      {u"C:\\Program Files\\Tarnvik Launcher\\launcher.exe", u"C:\\Program Files\\Tarnvik Launcher", u"launcher.exe"},
      {u"C:\\launcher.log", u"C:\\", u"launcher.log"},
      {u"Z:/tmp/launcher.log", u"Z:/tmp", u"launcher.log"},
      {u"/opt/launcher/launcher", u"/opt/launcher", u"launcher"},
      {u"/launcher.log", u"/", u"launcher.log"},
      {u"launcher.log", u"", u"launcher.log"},
      {u"logs\\launcher.log", u"logs", u"launcher.log"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderOf(c.path), c.folder) << Utf16ToUtf8(c.path);
    EXPECT_EQ(FileNameOf(c.path), c.file) << Utf16ToUtf8(c.path);
  }
}

TEST(CalllinkPaths, JoinsWithTheFoldersOwnSeparator) {
  EXPECT_EQ(JoinPath(u"C:\\Tools", u"launcher.exe"), u"C:\\Tools\\launcher.exe");
  EXPECT_EQ(JoinPath(u"C:\\", u"launcher.exe"), u"C:\\launcher.exe");
  // The backslash must be added here, since "C:launcher.exe" would be relative to the drive's
  // current folder.
  EXPECT_EQ(JoinPath(u"C:", u"launcher.exe"), u"C:\\launcher.exe");
  EXPECT_EQ(JoinPath(u"/opt/tools", u"launcher"), u"/opt/tools/launcher");
  EXPECT_EQ(JoinPath(u"", u"launcher"), u"launcher");
}

TEST(CalllinkPaths, TellsAbsoluteFromRelativePaths) {
  for (const char16_t* path : {u"C:\\x.log", u"c:/x.log", u"\\\\server\\share\\x.log", u"/var/log/x.log"})
    EXPECT_TRUE(IsAbsolutePath(path)) << Utf16ToUtf8(path);
  // "C:x.log" has a drive but no root, and an unexpanded %TEMP% is an ordinary name, so both count
  // as relative.
  for (const char16_t* path : {u"x.log", u"logs\\x.log", u"C:x.log", u"%TEMP%\\x.log", u""})
    EXPECT_FALSE(IsAbsolutePath(path)) << Utf16ToUtf8(path);
}

TEST(CalllinkPaths, ComparesPathsAsWindowsDoes) {
  EXPECT_TRUE(SamePath(u"C:\\Program Files\\L\\launcher.exe", u"c:/program files/l/LAUNCHER.EXE"));
  EXPECT_FALSE(SamePath(u"C:\\L\\launcher.exe", u"C:\\L2\\launcher.exe"));
  // A path that is only the beginning of the other must not match.
  EXPECT_FALSE(SamePath(u"C:\\L\\launcher.exe", u"C:\\L\\launcher.ex"));
}

}  // namespace
