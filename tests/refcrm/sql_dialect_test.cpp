/*
 * Checks how 0x literals turn into SQLite's X'' form by comparing whole statements before and
 * after.
 */
#include "refcrm/sql_dialect.h"

#include <gtest/gtest.h>

namespace {

struct RewriteCase {
  std::u16string in;
  std::u16string out;
};

TEST(RewriteBinaryLiterals, RewritesOnlyBinaryLiteralsOutsideQuotesAndWords) {
  // A literal needs hex digits after 0x and no word character on either side, so A0x12, 10x1 and
  // 0x0G stay. Quoted names, strings and comments are copied as they are. Digits keep their case
  // and number.
  const RewriteCase cases[] = {
      {u"RGUID = 0x0A1B", u"RGUID = X'0A1B'"},
      {u"RGUID IN (0x00,0XaBcD)", u"RGUID IN (X'00',X'aBcD')"},
      {u"KEYWORD = '0x0A1B' AND R=0x01", u"KEYWORD = '0x0A1B' AND R=X'01'"},
      {u"KEYWORD = 'O''Brien 0x1' AND R = 0x02", u"KEYWORD = 'O''Brien 0x1' AND R = X'02'"},
      {u"\"COL0x1\" = 1 AND [0x2] = 2 AND `0x3` = 3", u"\"COL0x1\" = 1 AND [0x2] = 2 AND `0x3` = 3"},
      {u"A0x12 = B_0x1 AND 10x1 = 1", u"A0x12 = B_0x1 AND 10x1 = 1"},
      {u"R = 0x AND S = 0x0G", u"R = 0x AND S = 0x0G"},
      {u"R = 0x1 -- 0x2\nAND S = 0x3 /* 0x4 */", u"R = X'1' -- 0x2\nAND S = X'3' /* 0x4 */"},
      {u"K = 'unterminated 0x1", u"K = 'unterminated 0x1"},
      {u"K = 'Müller' AND R=0xFF", u"K = 'Müller' AND R=X'FF'"},
  };
  for (const RewriteCase& c : cases) EXPECT_EQ(refcrm::RewriteBinaryLiterals(c.in), c.out);
}

}  // namespace
