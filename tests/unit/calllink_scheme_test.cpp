#include "calllink/scheme.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace {

using calllink::SchemeProblem;

TEST(SchemeProblem, AcceptsValidSchemesOfTwoOrMoreCharacters) {
  for (const char16_t* scheme : {u"tarnvik", u"TarnVik", u"ab", u"crm+link", u"crm-link", u"crm.link2", u"x1"})
    EXPECT_EQ(SchemeProblem(scheme), std::nullopt) << Utf16ToUtf8(scheme);
}

TEST(SchemeProblem, RefusesWhatIsNoSchemeOrADriveLetter) {
  struct Case {
    std::u16string scheme;
    std::string reason;  // a part of the message
  };
  const Case cases[] = {
      {u"", "empty"},
      {u"x", "drive"},
      {u"C", "drive"},
      {u"1tarnvik", "does not start with a letter"},
      {u"+crm", "does not start with a letter"},
      {u"tarn vik", "holds \" \""},
      {u"tarn_vik", "holds \"_\""},
      {u"tarn/vik", "holds \"/\""},
      {u"tärnvik", "holds \"ä\""},
      {u"tarnvik:", "ends in \":\""},
      {u"tarnvik://", "holds \":\""},
  };
  for (const Case& c : cases) {
    const std::optional<std::u16string> problem = SchemeProblem(c.scheme);
    ASSERT_TRUE(problem.has_value()) << Utf16ToUtf8(c.scheme);
    EXPECT_NE(Utf16ToUtf8(*problem).find(c.reason), std::string::npos) << Utf16ToUtf8(*problem);
  }
}

}  // namespace
