// The navigator command's lookup conditions and the record command's table text, built without a CRM;
// the commands themselves run against the reference CRM in the end-to-end table.
#include "launcher/command_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(NavigatorConditions, QuoteKeywordsAndNameTheOwnersAndLevel) {
  EXPECT_EQ(NavigatorCondition(u"O'Brien", u"A11CE000000000000000000000000001"),
            u"KEYWORD = 'O''Brien' AND OWNERGUID IN (0x00000000000000000000000000000000, "
            u"0xA11CE000000000000000000000000001)");
  EXPECT_EQ(ViewCondition(u"Region", u"0xF1", 2),
            u"KEYWORD = 'Region' AND RGUID IN (SELECT GUIDVIEW FROM QXTREE WHERE GUIDFILE = 0xF1 AND TREELEVEL = 2)");
  EXPECT_EQ(ViewCondition(u"", u"", 1),
            u"KEYWORD = '' AND RGUID IN (SELECT GUIDVIEW FROM QXTREE WHERE GUIDFILE =  AND TREELEVEL = 1)");
  EXPECT_EQ(TableParameterText(u"ADDRESS"), u"|F|=TableName\r\nADDRESS");
}

}  // namespace
