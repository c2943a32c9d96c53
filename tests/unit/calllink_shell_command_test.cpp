/*
 * Checks the command line that is written for a link and the splitting of such command lines,
 * including those of other programs. SplitShellCommand reports two readings of the program path,
 * the one Windows tries first and the one the writer meant. Where they differ,
 * ProgramPathIsAmbiguous has to say so.
 */
#include "calllink/shell_command.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace {

using namespace calllink;

TEST(ShellCommand, TheLaunchersCommandQuotesProgramAndLink) {
  EXPECT_EQ(LauncherOpenCommand(u"C:\\Program Files\\Tarnvik Launcher\\launcher.exe"),
            u"\"C:\\Program Files\\Tarnvik Launcher\\launcher.exe\" \"%1\"");
}

TEST(ShellCommand, SplitsAsCreateProcessDoes) {
  struct Case {
    std::u16string command;
    std::u16string program;  // what Windows tries first
    bool quoted;
    std::u16string meant;  // the program the writer meant
    std::vector<std::u16string> arguments;
  };
  // Without quotes the meant program ends at the first ".exe" before a blank, in any case: "A.EXE
  // Dir\b.exe" gives A.EXE, with the rest as an argument. In "launcher %1 x.exe" the later ".exe"
  // does not count, as an argument has begun before it. Arguments keep their quotes. A quote that
  // is not closed takes the rest of the line as the program and leaves programQuoted false.
  const Case cases[] = {
      {u"\"C:\\P F\\launcher.exe\" \"%1\"", u"C:\\P F\\launcher.exe", true, u"C:\\P F\\launcher.exe", {u"\"%1\""}},
      {u"  \"C:\\P F\\launcher.exe\"   %1 ", u"C:\\P F\\launcher.exe", true, u"C:\\P F\\launcher.exe", {u"%1"}},
      {u"\"C:\\P F\\launcher.exe\" \"%1\" --debug \"a b\"",
       u"C:\\P F\\launcher.exe",
       true,
       u"C:\\P F\\launcher.exe",
       {u"\"%1\"", u"--debug", u"\"a b\""}},
      // Unquoted with blanks: Windows tries C:\P.exe first; the writer meant the launcher.
      {u"C:\\P F\\launcher.exe \"%1\"", u"C:\\P", false, u"C:\\P F\\launcher.exe", {u"\"%1\""}},
      {u"C:\\Program Files\\A.EXE Dir\\b.exe %1",
       u"C:\\Program",
       false,
       u"C:\\Program Files\\A.EXE",
       {u"Dir\\b.exe", u"%1"}},
      {u"C:\\Tools\\launcher.exe %1", u"C:\\Tools\\launcher.exe", false, u"C:\\Tools\\launcher.exe", {u"%1"}},
      {u"C:\\Tools\\launcher", u"C:\\Tools\\launcher", false, u"C:\\Tools\\launcher", {}},
      {u"C:\\Tools\\launcher %1 x.exe", u"C:\\Tools\\launcher", false, u"C:\\Tools\\launcher", {u"%1", u"x.exe"}},
      {u"C:\\Tools\\run \"C:\\x.exe\"", u"C:\\Tools\\run", false, u"C:\\Tools\\run", {u"\"C:\\x.exe\""}},
      {u"\"C:\\Tools\\launcher.exe", u"C:\\Tools\\launcher.exe", false, u"C:\\Tools\\launcher.exe", {}},
      {u"\"C:\\T\\launcher.exe\"\"%1\"", u"C:\\T\\launcher.exe", true, u"C:\\T\\launcher.exe", {u"\"%1\""}},
      {u"", u"", false, u"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.command));
    const ShellCommand split = SplitShellCommand(c.command);
    EXPECT_EQ(Utf16ToUtf8(split.program), Utf16ToUtf8(c.program));
    EXPECT_EQ(split.programQuoted, c.quoted);
    EXPECT_EQ(Utf16ToUtf8(split.meantProgram), Utf16ToUtf8(c.meant));
    EXPECT_EQ(split.arguments, c.arguments);
    // Derived from the two paths and not listed in the table: C:\P against C:\P F\launcher.exe is
    // ambiguous, two equal paths are not.
    EXPECT_EQ(split.ProgramPathIsAmbiguous(), c.program != c.meant);
  }
}

}  // namespace
