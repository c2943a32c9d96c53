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

// Every character explain shows as <U+....> is an escape in a box too, and nothing of it stays.
TEST(LinkTextForBox, EscapesEveryInvisibleCharacterOfTheList) {
  const char32_t invisible[] = {0x00A0, 0x00AD, 0x034F, 0x061C, 0x115F,  0x1160,  0x180B,  0x180E,  0x200B,  0x200C,
                                0x200D, 0x200E, 0x2028, 0x202E, 0x2060,  0x2064,  0x2066,  0x206F,  0x3164,  0xFE00,
                                0xFE0F, 0xFEFF, 0xFFA0, 0xFFF9, 0x1D173, 0xE0001, 0xE0041, 0xE007F, 0xE0100, 0xE01EF};
  for (const char32_t c : invisible) {
    std::u16string text = u"a";
    if (c > 0xFFFF) {
      text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      text += static_cast<char16_t>(c);
    }
    text += u"b";
    EXPECT_TRUE(IsInvisibleCodePoint(c)) << std::hex << static_cast<unsigned>(c);
    const std::u16string name = CodePointName(c).substr(2);
    const std::u16string escape = c > 0xFFFF ? u"\\U" + std::u16string(8 - name.size(), u'0') + name : u"\\u" + name;
    EXPECT_EQ(LinkTextForBox(text), u"a" + escape + u"b") << std::hex << static_cast<unsigned>(c);
  }
  // Visible characters near them stay.
  for (const char16_t* visible : {u"\u00A9", u"\u2010", u"\u3165", u"\uFE10", u"\u1161"})
    EXPECT_EQ(LinkTextForBox(visible), visible);
}

TEST(LinkTextForBox, CollapsesARunOfCombiningMarks) {
  // Up to four marks on a character stand; the rest of the run is one escape with its length.
  EXPECT_EQ(LinkTextForBox(u"e\u0301\u0302"), u"e\u0301\u0302");
  EXPECT_EQ(LinkTextForBox(u"Z" + std::u16string(4, u'\u0301')), u"Z" + std::u16string(4, u'\u0301'));
  EXPECT_EQ(LinkTextForBox(u"Z" + std::u16string(60, u'\u0301') + u"x"),
            u"Z" + std::u16string(4, u'\u0301') + u"\\u0301×56x");
  EXPECT_EQ(LinkTextForBox(u"a\u0300\u0301\u0302\u0303\u20D0\u1DC0b\u0300"),
            u"a\u0300\u0301\u0302\u0303\\u20D0×2b\u0300");
}

}  // namespace
