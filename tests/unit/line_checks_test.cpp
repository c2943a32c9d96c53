#include "launcher/line_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "base/link_format.h"
#include "base/text.h"

namespace {

// The message of the error the link raises, or "" when it passes.
std::string Refusal(std::u16string_view link) {
  try {
    RequireSingleLineTexts(ParseCallLink(link));
  } catch (const ELinkError& error) {
    return Utf16ToUtf8(error.Message());
  }
  return "";
}

TEST(RequireSingleLineTexts, RefusesALineBreakInEveryTextThatBecomesALine) {
  struct Case {
    std::u16string link;
    std::string message;  // "" : passes
  };
  const Case cases[] = {
      // view: names and values, CR or LF alone or both.
      {u"x://view/c?Datum=x%0D%0A%7CF%7C%3DPfad%0D%0Ay",
       "Der Wert von Datum enthält einen Zeilenumbruch: \"x\r\n|F|=Pfad\r\ny\""},
      {u"x://view/c?A=1&Datum=x%0Ay", "Der Wert von Datum enthält einen Zeilenumbruch: \"x\ny\""},
      {u"x://view/c?Da%0Dtum=x", "Der Name des Eintrags 1 enthält einen Zeilenumbruch: \"Da\rtum\""},
      {u"x://view/c?A=1&%0A=x", "Der Name des Eintrags 2 enthält einen Zeilenumbruch: \"\n\""},
      // A quoted item keeps its "&", and its line break is refused just the same.
      {u"x://view/c?%22A=a%26%0Ab%22", "Der Wert von A enthält einen Zeilenumbruch: \"a&\nb\""},
      // edit: the condition is the record list's WHERESTR; an identifier is no line.
      {u"x://edit/ADDRESS/1=1%20--%0D%0A%7CF%7C%3DTableName",
       "Die Bedingung enthält einen Zeilenumbruch: \"1=1 --\r\n|F|=TableName\""},
      {u"x://EDIT/ADDRESS/NAME='a'%0A", "Die Bedingung enthält einen Zeilenumbruch: \"NAME='a'\n\""},
      {u"x://edit/ADDRESS/0x0A%0D", ""},
      // new: the template and workflow lines; other values go into arrays, not lines.
      {u"x://new/ADDRESS?TemplateGUID=0x0A%0D%0Ax",
       "Der Wert von TemplateGUID enthält einen Zeilenumbruch: \"0x0A\r\nx\""},
      {u"x://new/ADDRESS?itdworkflowguid=0x0A%0Ax",
       "Der Wert von ITDWORKFLOWGUID enthält einen Zeilenumbruch: \"0x0A\nx\""},
      {u"x://new/ADDRESS?NOTE=a%0D%0Ab", ""},
      // The table segment is never decoded, but a raw line break in the argument is one all the same.
      {u"x://new/ADDRESS\r\n|F|=TableName",
       "Der Tabellenname enthält einen Zeilenumbruch: \"ADDRESS\r\n|F|=TableName\""},
      // Navigator keywords go into SQL literals, not lines; short links are the router's.
      {u"x://nav/Sales%0D%0A/x%0A", ""},
      {u"x:/view/c?A=%0A", ""},
      {u"x://view/c?A=1&B=x=y", ""},
      // list: its condition is the record list's WHERESTR.
      {u"x://list/ADDRESS/CITY='Kiel'%0D%0A%7CF%7C%3DTableName",
       "Die Bedingung enthält einen Zeilenumbruch: \"CITY='Kiel'\r\n|F|=TableName\""},
      {u"x://LIST/ADDRESS/CITY='Kiel'", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Refusal(c.link), c.message) << Utf16ToUtf8(c.link);
}

}  // namespace
