/*
 * Settles which names may serve as a link scheme, through three functions that build on one
 * another. SchemeProblem checks the form of a name and gives nullopt or a message,
 * IsReservedScheme compares it with names already taken, and SchemeRefusal asks both, form first.
 * The tables compare just the telling part of a message, so the wording around it may change.
 */
#include "calllink/scheme.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace {

using calllink::IsReservedScheme;
using calllink::SchemeProblem;
using calllink::SchemeRefusal;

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
    // Must stop the test here, as the next line dereferences the optional.
    ASSERT_TRUE(problem.has_value()) << Utf16ToUtf8(c.scheme);
    EXPECT_NE(Utf16ToUtf8(*problem).find(c.reason), std::string::npos) << Utf16ToUtf8(*problem);
  }
}

TEST(IsReservedScheme, HoldsTheSchemesOfWindowsAndTheBrowsersIgnoringCase) {
  for (const char16_t* scheme :
       {u"http", u"HTTPS", u"mailto", u"MailTo", u"file", u"ftp", u"news", u"nntp", u"tel", u"callto", u"sip", u"ldap",
        u"javascript", u"data", u"about", u"shell", u"search-ms", u"ms-settings", u"MS-Windows-Store", u"ms-",
        // Those that render a document or run a script inside the system.
        u"mhtml", u"MHTML", u"ms-its", u"its", u"mk", u"res", u"vbscript", u"hcp", u"msdt", u"jar", u"wyciwyg"})
    EXPECT_TRUE(IsReservedScheme(scheme)) << Utf16ToUtf8(scheme);
  // Near neighbours are free: only whole names, and "ms-" only as a prefix.
  for (const char16_t* scheme : {u"tarnvik", u"https2", u"mailtox", u"xhttp", u"zoommtg", u"ms", u"msx-a", u"a-ms-b"})
    EXPECT_FALSE(IsReservedScheme(scheme)) << Utf16ToUtf8(scheme);
}

TEST(SchemeRefusal, RefusesBadNamesFirstThenReservedOnes) {
  EXPECT_EQ(SchemeRefusal(u"tarnvik"), std::nullopt);
  // Compared with SchemeProblem's own result, so the message has to come through unchanged.
  EXPECT_EQ(SchemeRefusal(u"x"), SchemeProblem(u"x"));
  const std::optional<std::u16string> mailto = SchemeRefusal(u"mailto");
  ASSERT_TRUE(mailto.has_value());
  EXPECT_NE(Utf16ToUtf8(*mailto).find("belongs to Windows or the browsers"), std::string::npos);
}

}  // namespace
