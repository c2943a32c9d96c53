/*
 * Pins the JSON that RenderJson writes for an Explanation, with each link run through Explain
 * first. One test compares whole objects, so key order, spacing and escaping all count. The other
 * searches a longer object for fragments that cover new-record items, a conversion error and a
 * warning.
 */
#include "calllink/explanation_json.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text.h"

namespace {

using calllink::Explain;
using calllink::RenderJson;

// The cases show which keys depend on the outcome: "calls" and "warnings" are written even when
// empty, "box" and "reason" only when the link does not reach the CRM, and "edit", "nav" or "list"
// only for that command. The raw strings need the j delimiter because some texts contain a
// parenthesis followed by a quote, which would end a plain raw string.
TEST(ExplanationJson, WritesOneObjectWithEveryPart) {
  const struct {
    std::u16string link;
    std::string json;
  } cases[] = {
      {u"ab:/a",
       R"j({"link":"ab:/a","segments":["ab:","a"],"route":"invalid","calls":[],"reachesCrm":false,)j"
       R"j("box":"Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!",)j"
       R"j("reason":"a link needs at least four segments (scheme, empty, command, table), split at \"/\" and \"?\"",)j"
       R"j("warnings":[]})j"},
      {u"ab://edit/T/0x0A",
       R"j({"link":"ab://edit/T/0x0A","segments":["ab:","","edit","T","0x0A"],"route":"record","command":"edit",)j"
       R"j("table":"T","parameterText":"0x0A","form":"the table's record form (its AxForm property)",)j"
       R"j("edit":{"identifier":{"vt":"UI1[]","v":"0A"}},"calls":[)j"
       R"j({"call":"ICrmApplication.GetTableProperty","args":[{"vt":"BSTR","v":"T"},{"vt":"BSTR","v":"AxForm"}]},)j"
       R"j({"call":"ICrmForm.SetParameters","args":[{"vt":"BSTR","v":"|F|=TableName\r\nT"}]},)j"
       R"j({"call":"ICrmForm.Prepare","args":[{"vt":"BOOL","v":true}]},)j"
       R"j({"call":"ICrmForm.OpenRecord","args":[{"vt":"UI1[]","v":"0A"}]}],"reachesCrm":true,"warnings":[]})j"},
      {u"ab://nav/0xZ",
       R"j({"link":"ab://nav/0xZ","segments":["ab:","","nav","0xZ"],"route":"navigator","command":"nav",)j"
       R"j("nav":{"name":"0xZ","identifier":true},"calls":[],"reachesCrm":false,)j"
       R"j("box":"Die Ansicht konnte nicht geöffnet werden.","reason":"\"0xZ\" begins with 0x, so it is taken for a )j"
       R"j(view identifier, and it is none (0x and hexadecimal digits only)","warnings":[]})j"},
      {u"ab://List/T/1=1",
       R"j({"link":"ab://List/T/1=1","segments":["ab:","","List","T","1=1"],"route":"list","command":"List",)j"
       R"j("table":"T","parameterText":"1=1","list":{"listParameters":"|F|=TableName\r\nT\r\n|F|=WHERESTR\r\n1=1\r\n\r\n"},)j"
       R"j("calls":[{"call":"ICrmApplication.CreateComponent","args":[{"vt":"BSTR","v":"pQXRoxList.QXRoxList"}]},)j"
       R"j({"call":"ICrmView.SetParameters","args":[{"vt":"BSTR","v":"|F|=TableName\r\nT\r\n|F|=WHERESTR\r\n1=1\r\n\r\n"}]}],)j"
       R"j("reachesCrm":true,"warnings":[]})j"},
  };
  // The rendered text is compared byte for byte, so a new or moved key has to be entered in each
  // case it affects.
  for (const auto& c : cases) EXPECT_EQ(RenderJson(Explain(c.link)), c.json) << Utf16ToUtf8(c.link);
}

TEST(ExplanationJson, WritesNewItemsErrorsAndWarnings) {
  // The value of A is decoded twice: x%2541 becomes x%41, shown as "written", and then xA, shown
  // as "text". TemplateGUID becomes a parameter line instead of a field. The blank in int(4 )
  // makes the conversion fail, so the link does not reach the CRM although its items are still
  // listed.
  const std::string json = RenderJson(Explain(u"x://new/APPOINTMENT?TemplateGUID=0x0A&A=x%2541&B=int(4 )"));
  for (const char* part : {
           R"j("new":{"form":"record","parameters":"|F|=TABLENAME\r\nAPPOINTMENT\r\n|F|=TEMPLATEGUID\r\n0x0A\r\n")j",
           R"j("items":[{"name":"TemplateGUID","use":"line","written":"0x0A","text":"0x0A"},)j"
           R"j({"name":"A","use":"field","written":"x%41","text":"xA"},)j"
           R"j({"name":"B","use":"field","written":"int(4 )","text":"int(4 )"}])j",
           R"j("error":{"class":"EConvertError","message":"'4 ' ist kein gültiger Integerwert",)j"
           R"j("log":"'4 ' ist kein gültiger Integerwert; Exception: EConvertError / )j"
           R"j('4 ' ist kein gültiger Integerwert"})j",
           R"j("reachesCrm":false)j",
           R"j("warnings":[{"code":"one-letter-scheme",)j",
       })
    EXPECT_NE(json.find(part), std::string::npos) << part << "\nin: " << json;
}

}  // namespace
