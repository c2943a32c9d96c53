#include "calllink/shell_command.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace {

using namespace calllink;

TEST(ShellCommand, TheLaunchersCommandQuotesProgramAndLink) {
  EXPECT_EQ(LauncherOpenCommand(u"C:\\Program Files\\Tarnvik Launcher\\launcher.exe"),
            u"\"C:\\Program Files\\Tarnvik Launcher\\launcher.exe\" \"%1\"");
}

TEST(ShellCommand, SplitsProgramAndArguments) {
  struct Case {
    std::u16string command, program;
    bool quoted;
    std::u16string arguments;
  };
  const Case cases[] = {
      {u"\"C:\\P F\\launcher.exe\" \"%1\"", u"C:\\P F\\launcher.exe", true, u"\"%1\""},
      {u"  \"C:\\P F\\launcher.exe\"   %1 ", u"C:\\P F\\launcher.exe", true, u"%1"},
      {u"C:\\P F\\launcher.exe %1", u"C:\\P", false, u"F\\launcher.exe %1"},
      {u"C:\\Tools\\launcher.exe", u"C:\\Tools\\launcher.exe", false, u""},
      {u"\"C:\\Tools\\launcher.exe", u"C:\\Tools\\launcher.exe", false, u""},
      {u"", u"", false, u""},
  };
  for (const Case& c : cases) {
    const ShellCommand split = SplitShellCommand(c.command);
    EXPECT_EQ(split.program, c.program) << Utf16ToUtf8(c.command);
    EXPECT_EQ(split.programQuoted, c.quoted) << Utf16ToUtf8(c.command);
    EXPECT_EQ(split.arguments, c.arguments) << Utf16ToUtf8(c.command);
  }
}

TEST(ShellCommand, FindsTheProgramByItsFileNameIgnoringCase) {
  EXPECT_TRUE(StartsProgramNamed(u"\"C:\\Old Copy\\LAUNCHER.EXE\" \"%1\"", u"launcher.exe"));
  EXPECT_TRUE(StartsProgramNamed(u"C:\\Tools\\launcher.exe %1", u"launcher.exe"));
  EXPECT_FALSE(StartsProgramNamed(u"\"C:\\Mail\\mailer.exe\" \"%1\"", u"launcher.exe"));
  EXPECT_FALSE(StartsProgramNamed(u"", u"launcher.exe"));
}

}  // namespace
