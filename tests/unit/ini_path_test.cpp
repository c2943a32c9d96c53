/*
 * Checks that the settings path is the module's path with its last extension replaced by .ini.
 */
#include "launcher/ini_path.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace {

TEST(IniPathForModule, ReplacesOrAppendsTheExtension) {
  struct Case {
    std::u16string module;
    std::u16string ini;
  };
  // Only a dot in the file name counts: the one in tools.d is left alone, and .ini is appended to
  // launcher.
  const Case cases[] = {
      {u"C:\\Tools\\launcher.exe", u"C:\\Tools\\launcher.ini"},
      {u"C:\\Tools\\my.launcher.EXE", u"C:\\Tools\\my.launcher.ini"},
      {u"C:\\Tools.d\\launcher", u"C:\\Tools.d\\launcher.ini"},
      {u"/opt/tools.d/launcher", u"/opt/tools.d/launcher.ini"},
      {u"/opt/launcher", u"/opt/launcher.ini"},
      {u"launcher.exe", u"launcher.ini"},
  };
  for (const Case& c : cases) EXPECT_EQ(IniPathForModule(c.module), c.ini) << Utf16ToUtf8(c.module);
}

}  // namespace
