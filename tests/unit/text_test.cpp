#include "base/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(Utf8ToUtf16, ReplacesEachMaximalInvalidSubpart) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {"\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80", u"ü€\U0001F600"},
      {"\xFC", u"\uFFFD"},
      {"a\xE2\x82", u"a\uFFFD"},
      {"\xE2\x82"
       "b",
       u"\uFFFDb"},
      {"\xF0\x9F\x98", u"\uFFFD"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},  // overlong: each byte on its own
      {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\x80\xBF", u"\uFFFD\uFFFD"},
      {"\xE2\x28\xA1", u"\uFFFD(\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
}

TEST(Utf16ToUtf8, EncodesPairsAndReplacesLoneSurrogates) {
  EXPECT_EQ(Utf16ToUtf8(u"ü€\U0001F600"), "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf16ToUtf8(u"\xD83D"
                        u"a\xDE00"),
            "\xEF\xBF\xBD"
            "a\xEF\xBF\xBD");
}

TEST(AsciiCase, OnlyAsciiLettersFold) {
  EXPECT_EQ(AsciiLower(u"NaV-ÄÖ"), u"nav-ÄÖ");
  EXPECT_TRUE(EqualsIgnoringAsciiCase(u"NAV", u"nav"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase(u"Ä", u"ä"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase(u"na", u"nav"));
  EXPECT_TRUE(StartsWithIgnoringAsciiCase(u"0XAB", u"0x"));
  EXPECT_FALSE(StartsWithIgnoringAsciiCase(u"0", u"0x"));
}

// Eight characters are compared at once and the last eight overlap those before: every length and every
// place of the first hit must give what a plain search gives, and a hit before `p` must not count.
TEST(FindEither, FindsTheFirstOfTwoCharactersAtEveryPlace) {
  for (std::size_t size = 0; size <= 26; ++size) {
    for (std::size_t at = 0; at <= size; ++at) {  // at == size: no hit
      for (const char16_t hit : {u'&', u'='}) {
        std::u16string text(size + 4, u'&');  // hits before `p` and after `end`
        std::fill(text.begin() + 2, text.begin() + 2 + static_cast<std::ptrdiff_t>(size), u'x');
        if (at < size) text[2 + at] = hit;
        if (at + 1 < size) text[3 + at] = hit == u'&' ? u'=' : u'&';  // the second one never wins
        const char16_t* p = text.data() + 2;
        EXPECT_EQ(FindEither(p, p + size, u'&', u'='), p + at) << size << " " << at;
      }
    }
  }
}

}  // namespace
