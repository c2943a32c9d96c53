/*
 * Feeds a table of command lines to SplitCommandLine and compares the resulting arguments, which
 * pins down how quotes, separators and empty arguments are treated.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace {

TEST(SplitCommandLine, QuotingAndSeparators) {
  struct Case {
    std::u16string line;
    std::vector<std::u16string> arguments;
  };
  // Quotes are dropped and only decide whether a space separates. In \"a b\"c\" d\" a quoted run,
  // a bare c and another run join into one argument. Control characters such as 0x01 separate like
  // a space.
  const Case cases[] = {
      {u"", {}},
      {u"   ", {}},
      {u"prog", {u"prog"}},
      {u"prog x://edit/A/1", {u"prog", u"x://edit/A/1"}},
      {u"\"C:\\Program Files\\l.exe\"  a\tb", {u"C:\\Program Files\\l.exe", u"a", u"b"}},
      {u"prog \"a b\"c\" d\"", {u"prog", u"a bc d"}},
      {u"prog a\\\"b\"", {u"prog", u"a\\b"}},  // no escape character: the quote opens a run
      {u"prog \"\" x", {u"prog", u"x"}},       // "" alone is no argument
      {u"prog \"\"\"\" x", {u"prog", u"x"}},
      {u"prog \"\"x", {u"prog", u"x"}},
      {u"prog \"unterminated y", {u"prog", u"unterminated y"}},
      {u"prog \x01\x1F"
       u"a\x20"
       u"b",
       {u"prog", u"a", u"b"}},
      {u"prog a \"", {u"prog", u"a"}},  // an empty argument ends the list
      {u"prog ü€", {u"prog", u"ü€"}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::SplitCommandLine(c.line), c.arguments) << Utf16ToUtf8(c.line);
}

}  // namespace
