/*
 * Checks that %NAME% is replaced by the variable's value, whatever the case of the name, and that
 * text with no matching variable or no closing percent sign stays as it is.
 */
#include "platform/environment.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "tests/support/scoped_environment_variable.h"

namespace {

TEST(ExpandEnvironmentVariables, ReplacesKnownNamesOnly) {
  ScopedEnvironmentVariable a("ENV_TEST_A", "/tmp/a");
  ScopedEnvironmentVariable u("ENV_TEST_U", "Müller");
  // An explicit "no value" keeps the fourth row independent of the machine's own environment.
  ScopedEnvironmentVariable unknown("ENV_TEST_UNKNOWN", std::nullopt);
  struct Case {
    std::u16string text;
    std::u16string expanded;
  };
  const Case cases[] = {
      {u"%ENV_TEST_A%\\launch.log", u"/tmp/a\\launch.log"},
      {u"%env_test_a%", u"/tmp/a"},
      {u"%ENV_TEST_U%-%ENV_TEST_A%", u"Müller-/tmp/a"},
      {u"%ENV_TEST_UNKNOWN%\\x", u"%ENV_TEST_UNKNOWN%\\x"},
      {u"100%", u"100%"},
      {u"%%", u"%%"},
      {u"a%ENV_TEST_A", u"a%ENV_TEST_A"},
      {u"no percent", u"no percent"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::ExpandEnvironmentVariables(c.text), c.expanded) << Utf16ToUtf8(c.text);
}

}  // namespace
