#include <gtest/gtest.h>

#include "base/text.h"
#include "calllink/command.h"

namespace {

using namespace calllink;

// The command line of register and unregister; the registry itself exists on Windows only, where the
// Wine suite runs these commands for real.
TEST(RegisterCommand, ChecksItsArgumentsAndSaysWhereItWorks) {
  struct Case {
    std::vector<std::u16string> arguments;
    int exitCode;
    std::string said;  // a part of standard error
  };
  const Case cases[] = {
      {{u"register", u"--scheme", u"x"}, kExitUsage, "\"x\" has one letter, which Windows takes for a drive (x:)"},
      {{u"register", u"--scheme=tarn vik"}, kExitUsage, "\"tarn vik\" holds \" \""},
      {{u"unregister", u"--scheme", u"9lives"}, kExitUsage, "does not start with a letter"},
      {{u"register", u"--all"}, kExitUsage, "usage: calllink register [--scheme S] [--all-users]"},
      {{u"unregister", u"--scheme"}, kExitUsage, "usage: calllink unregister [--scheme S] [--all-users]"},
      {{u"register"}, kExitFailed, "URL schemes are registered on Windows only"},
      {{u"unregister", u"--scheme", u"crm+link", u"--all-users"}, kExitFailed, "on Windows only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.arguments.back()));
    CommandOutput output;
    EXPECT_EQ(RunCalllink(c.arguments, output), c.exitCode);
    EXPECT_NE(Utf16ToUtf8(output.err).find(c.said), std::string::npos) << Utf16ToUtf8(output.err);
    EXPECT_EQ(output.out, u"");
  }
}

}  // namespace
