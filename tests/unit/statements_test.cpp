/*
 * Compares the SQL and parameter texts that the statement builders return, character by character,
 * and tries the forms of view identifier that are accepted and refused.
 */
#include "crm/statements.h"

#include <gtest/gtest.h>

#include "base/error.h"

namespace {

// The texts the lookups and components send, built without a CRM.
TEST(StatementsTest, LookupsViewsAndComponentTexts) {
  EXPECT_EQ(RecordLookupStatement(u"ADDRESS", u"NAME = 'A&B'"),
            u"SELECT DISTINCT RGUID FROM ADDRESS WHERE NAME = 'A&B'");
  // The table name becomes part of the SQL text, so this one raises ELinkError and yields no
  // statement.
  EXPECT_THROW(RecordLookupStatement(u"A;DROP", u"1=1"), ELinkError);
  EXPECT_EQ(StoredViewStatement(u"0x0A0B"), u"SELECT VIEWSERVICE, PARAMETERS FROM QXVIEW WHERE RGUID = 0x0A0B");
  for (const char16_t* good : {u"0x0A0B", u"0XaB", u"0x1"}) EXPECT_TRUE(IsViewIdentifier(good));
  for (const char16_t* bad : {u"", u"0x", u"0x0G", u"0x0A 0B", u"x0A"}) EXPECT_FALSE(IsViewIdentifier(bad));
  // Only the first "=" of a pair separates, so B has the value "x=y".
  EXPECT_EQ(ComponentParameterText(u"A=1&B=x=y"), u"|F|=A\r\n1\r\n|F|=B\r\nx=y\r\n\r\n");
  EXPECT_EQ(ComponentParameterText(u""), u"\r\n");
  EXPECT_EQ(RecordListParameterText(u"ADDRESS", u"NAME LIKE 'A%'"), u"TableName=ADDRESS&WHERESTR=NAME LIKE 'A%'");
}

}  // namespace
