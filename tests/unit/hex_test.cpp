/*
 * Checks the conversion of one UTF-16 character to its hexadecimal value, with -1 for whatever is
 * no digit, and that the table of upper-case digits is its inverse.
 */
#include "base/hex.h"

#include <gtest/gtest.h>

namespace {

TEST(HexDigitValueTest, ReadsDigitsOfEitherCase) {
  struct Case {
    char16_t c;
    int value;
  };
  // Rejected characters include the direct neighbours of the digit ranges, such as "/" before 0,
  // ":" after 9 and "@" before A, where a wrong comparison would show. The full-width forms U+FF21
  // and U+FF10 look like A and 0 but do not count.
  const Case cases[] = {{u'0', 0},
                        {u'9', 9},
                        {u'a', 10},
                        {u'f', 15},
                        {u'A', 10},
                        {u'F', 15},
                        {u'c', 12},
                        {u'D', 13},
                        {u'g', -1},
                        {u'G', -1},
                        {u'/', -1},
                        {u':', -1},
                        {u'@', -1},
                        {u'`', -1},
                        {u' ', -1},
                        {0, -1},
                        {0x7F, -1},
                        {0xFF, -1},
                        {0x130, -1},
                        // Characters whose low seven bits are a digit must not be taken for one.
                        {static_cast<char16_t>(0x80 | u'a'), -1},
                        {static_cast<char16_t>(0x100 | u'1'), -1},
                        {u'\uFF21', -1},
                        {u'\uFF10', -1}};
  for (const Case& c : cases) EXPECT_EQ(HexDigitValue(c.c), c.value) << static_cast<int>(c.c);
}

TEST(HexDigitValueTest, UpperDigitsReadBackAsTheirValues) {
  for (int value = 0; value < 16; ++value) {
    EXPECT_EQ(HexDigitValue(kUpperHexDigits[value]), value);
    // HexDigitValue accepts both cases, so the round trip alone would not notice a lower-case
    // letter in the table.
    EXPECT_FALSE(kUpperHexDigits[value] >= u'a' && kUpperHexDigits[value] <= u'f');
  }
  static_assert(HexDigitValue(u'B') == 11, "usable at compile time");
}

}  // namespace
