#include "base/display_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LinkTextForBox, ShowsControlsSeparatorsAndBidiControlsAsEscapes) {
  struct Case {
    std::u16string text, shown;
  };
  const Case cases[] = {
      {u"", u""},
      {u"Sales", u"Sales"},
      {u"Büro \"Nord\" 50%", u"Büro \"Nord\" 50%"},
      {u"a\r\nb\tc", u"a\\r\\nb\\tc"},
      {u"a\x1B[2Jb\x7F\x85", u"a\\x1B[2Jb\\x7F\\x85"},
      {u"line\u2028para\u2029end", u"line\\u2028para\\u2029end"},
      {u"\u202Eexe.fdp\u202C", u"\\u202Eexe.fdp\\u202C"},
      {u"\u061C\u200E\u200F\u202A\u202B\u202D\u2066\u2067\u2068\u2069",
       u"\\u061C\\u200E\\u200F\\u202A\\u202B\\u202D\\u2066\\u2067\\u2068\\u2069"},
      // An emoji stays as it is; the zero-width joiner is invisible and is escaped.
      {u"a\u200Db\U0001F600", u"a\\u200Db\U0001F600"},
  };
  for (const Case& c : cases) EXPECT_EQ(LinkTextForBox(c.text), c.shown);
}

TEST(LinkTextForBox, CutsLongTextWithAnEllipsisNeverInsideAnEscapeOrAPair) {
  const std::u16string exactly(kBoxLinkTextLimit, u'a');
  EXPECT_EQ(LinkTextForBox(exactly), exactly);
  EXPECT_EQ(LinkTextForBox(exactly + u"b"), std::u16string(kBoxLinkTextLimit - 1, u'a') + u"…");
  EXPECT_EQ(LinkTextForBox(std::u16string(32000, u'x')).size(), kBoxLinkTextLimit);

  // An escape that would not fit whole is left out with everything after it.
  const std::u16string before(kBoxLinkTextLimit - 2, u'a');
  EXPECT_EQ(LinkTextForBox(before + u"\n" + u"tail"), before + u"…");
  EXPECT_EQ(LinkTextForBox(before + u"\u202E" + u"tail"), before + u"…");
  // A surrogate pair is one character: kept or cut as one.
  const std::u16string upToPair(kBoxLinkTextLimit - 2, u'a');
  EXPECT_EQ(LinkTextForBox(upToPair + u"\U0001F600"), upToPair + u"\U0001F600");
  EXPECT_EQ(LinkTextForBox(upToPair + u"\U0001F600b"), upToPair + u"…");

  // Whatever the text, the result holds no line break and no bidi control, and stays within the limit.
  std::u16string hostile;
  for (int i = 0; i < 200; ++i) hostile += u"\n\u202E\u2029x";
  const std::u16string shown = LinkTextForBox(hostile);
  EXPECT_LE(shown.size(), kBoxLinkTextLimit);
  for (const char16_t c : shown) {
    EXPECT_FALSE(c < 0x20 || c == 0x2028 || c == 0x2029 || IsBidiControl(c)) << static_cast<int>(c);
  }
}

TEST(AppendControlsEscaped, EscapesControlsOnlyAndReportsWhatFitUnderTheLimit) {
  std::u16string out = u"> ";
  EXPECT_EQ(AppendControlsEscaped(out, u"a\nb\x01\u202E"), 5u);
  EXPECT_EQ(out, u"> a\\nb\\x01\u202E");  // the log keeps bidi controls; its code page decides

  // A text that fits exactly goes in whole; one that does not keeps room for a mark and never splits an
  // escape.
  out.clear();
  EXPECT_EQ(AppendControlsEscaped(out, u"abcd", 4), 4u);
  EXPECT_EQ(out, u"abcd");
  out.clear();
  EXPECT_EQ(AppendControlsEscaped(out, u"abcde", 4), 3u);
  EXPECT_EQ(out, u"abc");
  out.clear();
  EXPECT_EQ(AppendControlsEscaped(out, u"ab\x01c", 5), 2u);
  EXPECT_EQ(out, u"ab");
}

}  // namespace
