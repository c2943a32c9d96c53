// The command line of calllink's explain and build: arguments, output streams and exit codes.
#include "calllink/command.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text.h"

namespace {

using namespace calllink;

// Both streams as UTF-8, kept apart because the cases also check which of them stayed empty.
struct Result {
  int exitCode;
  std::string out, err;
};

// The words start with the subcommand itself, and no program name comes before them.
Result RunCommandLine(std::initializer_list<std::u16string> arguments) {
  CommandOutput output;
  const int exitCode = RunCalllink(Arguments(arguments), output);
  return {exitCode, Utf16ToUtf8(output.out), Utf16ToUtf8(output.err)};
}

// A command line that cannot be understood gives kExitUsage; one that is understood but leads to a
// bad link gives kExitFailed. A note alone, as for END_DT without START_DT, leaves kExitOk. Values
// of "new" are encoded twice: "ü" becomes %C3%BC and then %25C3%25BC, and "&" becomes %26 and then
// %2526. The condition of "edit" or "list" is encoded once, so its space is %20. When build fails,
// standard output stays empty, so no caller can pick up a half-good link.
TEST(CalllinkCommands, AnswerWithExitCodesAndTheRightStream) {
  const struct {
    // The list does not own its words. They live as long as cases because the braces initialise
    // this member directly; a case copied out of this test would point to words that are gone.
    std::initializer_list<std::u16string> arguments;
    int exitCode;
    // A part that ends in a line break also fixes where the link ends; one without it, such as
    // "END_DT=", leaves the rest open.
    std::string out;  // a part of standard output ("" : none at all)
    std::string err;  // a part of standard error ("" : none at all)
  } cases[] = {
      {{u"explain", u"tarnvik://edit/ADDRESS/0x0A0B"}, kExitOk, "ICrmForm.OpenRecord", ""},
      {{u"explain", u"--json", u"tarnvik://edit/ADDRESS/0x0A0B"}, kExitOk, "\"reachesCrm\":true", ""},
      {{u"explain", u"tarnvik://edit/ADDRESS/0x0A0", u"--json"}, kExitFailed, "\"class\":\"EVariantError\"", ""},
      {{u"explain", u"x:/edit"}, kExitFailed, "exit code 1", ""},
      {{u"explain", u"--", u"-x://edit/T/0x0A"}, kExitOk, "route: record command", ""},
      {{u"explain", u"--help"}, kExitOk, "usage: calllink explain", ""},
      {{u"explain"}, kExitUsage, "", "no link given"},
      {{u"explain", u"a", u"b"}, kExitUsage, "", "one link only"},
      {{u"explain", u"--xml", u"a"}, kExitUsage, "", "unknown option \"--xml\""},
      {{u"build", u"new", u"ADDRESS", u"NAME=Grün & Partner", u"CITY=Lübeck"},
       kExitOk,
       "tarnvik://new/ADDRESS?NAME=Gr%25C3%25BCn%2520%2526%2520Partner&CITY=L%25C3%25BCbeck\n",
       ""},
      {{u"build", u"--scheme", u"crm", u"NEW", u"ADDRESS", u"A=1"}, kExitOk, "crm://new/ADDRESS?A=1\n", ""},
      {{u"build", u"view", u"C.V", u"--scheme=web+crm", u"A=1"}, kExitOk, "web+crm://view/C.V?A=1\n", ""},
      {{u"build", u"edit", u"ADDRESS", u"NAME = 'Müller'"},
       kExitOk,
       "tarnvik://edit/ADDRESS/NAME%20=%20'M%C3%BCller'\n",
       ""},
      {{u"build", u"nav", u"Sales", u"Region", u"--", u"--North"}, kExitOk, "tarnvik://nav/Sales/Region/--North\n", ""},
      {{u"build", u"LIST", u"ADDRESS", u"CITY = 'Kiel'"}, kExitOk, "tarnvik://list/ADDRESS/CITY%20=%20'Kiel'\n", ""},
      {{u"build", u"list", u"ADDRESS"}, kExitUsage, "", "list takes one condition"},
      {{u"build", u"list"}, kExitUsage, "", "no table given"},
      {{u"build", u"list", u"ADDRESS", u"A='x' OR B='&'"}, kExitFailed, "", "cut at \"&\""},
      {{u"build", u"new", u"APPOINTMENT", u"END_DT=date(2018-05-14)"},
       kExitOk,
       "tarnvik://new/APPOINTMENT?END_DT=",
       "note: END_DT without START_DT"},
      {{u"build", u"new", u"A/B"}, kExitFailed, "", "cannot carry this: table \"A/B\""},
      {{u"build", u"edit", u"ADDRESS", u"0x0A0"}, kExitFailed, "", "every byte needs two hexadecimal digits"},
      {{u"build", u"new", u"ADDRESS", u"--scheme", u"x"}, kExitFailed, "", "drive letter"},
      {{u"build"}, kExitUsage, "", "no command given"},
      {{u"build", u"open", u"ADDRESS"}, kExitUsage, "", "unknown command \"open\" (new, view, edit, nav or list)"},
      {{u"build", u"new"}, kExitUsage, "", "no table given"},
      {{u"build", u"nav"}, kExitUsage, "", "no navigator given"},
      {{u"build", u"new", u"ADDRESS", u"word"}, kExitUsage, "", "expected NAME=VALUE, got \"word\""},
      {{u"build", u"edit", u"ADDRESS"}, kExitUsage, "", "one filter or identifier"},
      {{u"build", u"new", u"ADDRESS", u"--scheme"}, kExitUsage, "", "--scheme needs a value"},
      {{u"build", u"new", u"ADDRESS", u"--schema=x"}, kExitUsage, "", "unknown option"},
      // build signs off no link the launcher refuses or hands over otherwise than given.
      {{u"build", u"new", u"APPOINTMENT", u"KEYWORD=Date(2018)"}, kExitFailed, "", "StrToDateISO"},
      {{u"build", u"nav", u"0x0A0"}, kExitFailed, "", "odd number of hexadecimal digits"},
      {{u"build", u"new", u"ADDRESS", u"NOTE=int(42) Stück"}, kExitFailed, "", "reads as a typed value"},
      {{u"build", u"new", u"ADDRESS", u"FLAG=bool(true)"}, kExitOk, "FLAG=bool(true)", "there is no boolean type"},
      {{u"build", u"edit", u"ADDRESS", u"NAME = 'O'Neil'"}, kExitOk, "O'Neil", "write a quote inside a text twice"},
      {{u"build", u"edit", u"ADDRESS", u"NAME = 'O''Neil'"}, kExitOk, "O''Neil", ""},
      // explain judges by a policy when given one.
      {{u"explain", u"--ini", u"/nonexistent/launcher.ini", u"tarnvik://nav/Sales"}, kExitUsage, "", "no file"},
  };
  for (const auto& c : cases) {
    // The words are joined by blanks without quotes, so a trace shows "NAME=Grün & Partner" as if
    // it were three arguments. It is for reading, not for pasting into a shell.
    std::string shown;
    for (const auto& argument : c.arguments) shown += " " + Utf16ToUtf8(argument);
    SCOPED_TRACE("calllink" + shown);
    const Result result = RunCommandLine(c.arguments);
    // Standard error is printed with a wrong exit code, since that is where a refusal gives its
    // reason.
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    // The empty text needs its own branch: find("") succeeds in every string, so the search below
    // would accept unexpected output.
    if (c.out.empty()) {
      EXPECT_EQ(result.out, "");
    } else {
      EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out;
    }
    // The same holds here, so a case with no expected message also fails when a new note turns up
    // on standard error.
    if (c.err.empty()) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    }
  }
}

}  // namespace
