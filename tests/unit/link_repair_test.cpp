/*
 * Feeds damaged links to RepairMangledLink and compares the repaired link and the codes of its
 * steps with tables of expected values. The second table also passes each link to Explain and
 * checks that its JSON and plain text say the same about whether the repair is certain. The other
 * tests cover links that must come back without a repair, and the verdict and warnings Explain
 * gives around one. They share three clean links as constants and no state that changes, so their
 * order does not matter.
 */
#include "calllink/link_repair.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text.h"
#include "calllink/explanation.h"
#include "calllink/explanation_json.h"
#include "calllink/explanation_text.h"

namespace {

using namespace calllink;

// Links are compared and logged as UTF-8 so that a failure prints them as readable text.
std::string U8(std::u16string_view text) {
  return Utf16ToUtf8(text);
}

// The clean links the tables are built on. This one has a "&" for damage at a delimiter, kEdit has
// escapes and quotes, and kNav has none of these, so its rows test only what stands around a link.
constexpr char16_t kNew[] = u"tarnvik://new/ADDRESS?NAME=Kurz&CITY=Kiel";
constexpr char16_t kEdit[] = u"tarnvik://edit/ADDRESS/NAME%20=%20'Kurz'";
constexpr char16_t kNav[] = u"tarnvik://nav/Sales/Region/North";

// Rows with one code pin a single repair, rows with several show that repairs combine: in
// "Kurz&amp;\r\n CITY" the entity has to be decoded and the break removed with its indent to leave
// "Kurz&CITY".
TEST(RepairMangledLink, UndoesWhatMailProgramsDoAloneAndCombined) {
  const struct {
    std::u16string mangled;
    std::u16string original;
    // One code for each kind of damage, not for each place: the row with two &#39; expects a
    // single "html-entity".
    std::vector<std::string> steps;
  } cases[] = {
      {u"tarnvik://new/ADDRESS?NAME=Kurz&amp;CITY=Kiel", kNew, {"html-entity"}},
      {u"tarnvik://new/ADDRESS?NAME=Kurz&#38;CITY=Kiel", kNew, {"html-entity"}},
      {u"tarnvik://new/ADDRESS?NAME=Kurz&#x26;CITY=Kiel", kNew, {"html-entity"}},
      {u"tarnvik://edit/ADDRESS/NAME%20=%20&#39;Kurz&#39;", kEdit, {"html-entity"}},
      {u"tarnvik://new/ADDRESS?NAME=Kurz&\r\nCITY=Kiel", kNew, {"line-break"}},
      {u"tarnvik://new/ADDRESS?NAME=Kurz\r\n&CITY=Kiel", kNew, {"line-break"}},
      {u"tarnvik://new/ADDRESS?NAME=Ku\r\n  rz&CITY=Kiel", kNew, {"line-break"}},
      {u"tarnvik://new/ADDRESS?NAME=Kurz& CITY=Kiel", kNew, {"space-at-delimiter"}},
      {u"tarnvik://new/ADDRESS?NAME=Kurz&CITY =Kiel", kNew, {"space-at-delimiter"}},
      {u"tarnvik://new/ADDRESS?NAME=Kurz%0D%0A&CITY=Kiel", kNew, {"encoded-break"}},
      {u"tarnvik://new/ADDRESS?NAME=Kurz&%0ACITY=Kiel", kNew, {"encoded-break"}},
      {u"tarnvik://new/ADDRESS?NAME=Kurz&%20CITY=Kiel", kNew, {"encoded-break"}},
      {u"tarnvik://edit/ADDRESS/NAME%2 0=%20'Kurz'", kEdit, {"space-in-escape"}},
      {u"<tarnvik://nav/Sales/Region/North>", kNav, {"angle-brackets"}},
      {u"<URL:tarnvik://nav/Sales/Region/North>", kNav, {"angle-brackets"}},
      {u"<tarnvik://nav/Sales/Region/North>.", kNav, {"punctuation", "angle-brackets"}},
      {u"(tarnvik://nav/Sales/Region/North)", kNav, {"parentheses"}},
      {u"tarnvik://nav/Sales/Region/North)", kNav, {"parentheses"}},
      {u"“tarnvik://nav/Sales/Region/North”", kNav, {"quotes"}},
      {u"„tarnvik://nav/Sales/Region/North“", kNav, {"quotes"}},
      {u"\"tarnvik://nav/Sales/Region/North\",", kNav, {"punctuation", "quotes"}},
      {u"  tarnvik://nav/Sales/Region/North\r\n", kNav, {"surrounding-space"}},
      {u"tarnvik://edit/ADDRESS/NAME%20=%20‘Kurz’", kEdit, {"typographic-quotes"}},
      {u"tarnvik://edit/ADDRESS/NAME%20=%20%E2%80%98Kurz%E2%80%99", kEdit, {"typographic-quotes"}},
      {u"https://eur01.safelinks.protection.outlook.com/?url=tarnvik%3A%2F%2Fnew%2FADDRESS%3FNAME%3DKurz%26CITY%3DKiel"
       u"&data=05%7C01&reserved=0",
       kNew,
       {"gateway"}},
      {u"https://click.example.com/track?u=tarnvik%3A%2F%2Fedit%2FADDRESS%2FNAME%2520%3D%2520%27Kurz%27",
       kEdit,
       {"gateway"}},
      // Combined: a gateway's URL in angle brackets, from an HTML mail, wrapped over two lines.
      {u"<https://gw.example/?q=1&amp;url=tarnvik%3A%2F%2Fnew%2FADDRESS%3FNAME%3DKurz%26\r\n"
       u"CITY%3DKiel>.",
       kNew,
       {"punctuation", "angle-brackets", "line-break", "gateway"}},
      {u" <tarnvik://new/ADDRESS?NAME=Kurz&amp;\r\n CITY=Kiel> ",
       kNew,
       {"surrounding-space", "angle-brackets", "html-entity", "line-break"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.mangled));
    const std::optional<LinkRepair> repair = RepairMangledLink(c.mangled);
    // Ends the whole test and not just this row, because the lines below read through the
    // optional.
    ASSERT_TRUE(repair);
    EXPECT_EQ(U8(repair->link), U8(c.original));
    std::vector<std::string> steps;
    for (const RepairStep& step : repair->steps) steps.push_back(step.code);
    // Both lists are sorted, so the order of the steps is left open, but a missing, extra or
    // repeated code still fails.
    std::sort(steps.begin(), steps.end());
    std::vector<std::string> expected = c.steps;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(steps, expected);
  }
}

// The whole forms other programs carry a link in, alone and combined with each other and with the
// older repairs; each marked certain, or a guess when the form leaves another reading.
TEST(RepairMangledLink, UndoesTheFormsOfMailBodiesGatewaysChatsAndWikis) {
  const struct {
    std::u16string mangled;
    std::u16string original;
    std::vector<std::string> steps;
    // One uncertain step makes the whole repair a guess: [Kunde Kurz](...) around a clean link
    // expects true, while the same kind of wrapper around a link with "3DKurz" expects false.
    bool certain;
  } cases[] = {
      {u"tarnvik://new/ADDRESS?NAME=3DNeue%2520Firma%2520Gm=\r\nbH&CITY=3DKiel",
       u"tarnvik://new/ADDRESS?NAME=Neue%2520Firma%2520GmbH&CITY=Kiel",
       {"quoted-printable"},
       true},
      {u"tarnvik://new/ADDRESS?NAME=3DM=C3=BC=  \nller",
       u"tarnvik://new/ADDRESS?NAME=Müller",
       {"quoted-printable"},
       true},
      // Without a soft line break, "=3D" might be meant: a value "3DKurz".
      {u"tarnvik://new/ADDRESS?NAME=3DKurz&CITY=3DKiel", kNew, {"quoted-printable"}, false},
      // Encoded twice (or a value "3DKurz"): decoded to the end, a guess even with soft line breaks.
      {u"tarnvik://new/ADDRESS?NAME=3D3DKurz&CI=\r\nTY=3D3DKiel", kNew, {"quoted-printable"}, false},
      {u"https://urldefense.com/v3/__tarnvik://new/ADDRESS?NAME=Kurz*CITY=Kiel__;Jg!!Abc-x9$",
       kNew,
       {"gateway-rewrite"},
       true},
      // "**F": a run of seven; a list too short leaves a "*" and makes the repair a guess.
      {u"https://urldefense.com/v3/__tarnvik://edit/ADDRESS/NAME**F'Kurz'__;JTIwPSUyMA!!x$",
       kEdit,
       {"gateway-rewrite"},
       true},
      {u"https://urldefense.com/v3/__tarnvik://nav/Sales/Region/North*__;!!x$",
       u"tarnvik://nav/Sales/Region/North*",
       {"gateway-rewrite"},
       false},
      {u"<tarnvik://new/ADDRESS?NAME=Kurz&CITY=Kiel|Kunde Kurz>", kNew, {"chat-link"}, true},
      {u"<tarnvik://nav/Sales/Region/North|Norden>.", kNav, {"chat-link"}, true},
      {u"[Kunde Kurz](tarnvik://new/ADDRESS?NAME=Kurz&CITY=Kiel)", kNew, {"markdown-link"}, true},
      {u"[Termin](tarnvik://new/APPOINTMENT?START_DT=datetime(2018-05-14T09:00:00) \"Planung\").",
       u"tarnvik://new/APPOINTMENT?START_DT=datetime(2018-05-14T09:00:00)",
       {"markdown-link"},
       true},
      {u"tarnvik://nav/Sales/Region/North).", kNav, {"sentence-punctuation", "parentheses"}, false},
      {u"tarnvik://nav/Sales/Region/North)!?", kNav, {"sentence-punctuation", "parentheses"}, false},
      // Combined.
      {u"[Kunde](https://urldefense.com/v3/__tarnvik://new/ADDRESS?NAME=Kurz*CITY=Kiel__;Jg!!abc$).",
       kNew,
       {"markdown-link", "gateway-rewrite"},
       true},
      {u"https://urldefense.com/v3/__tarnvik://new/ADDRESS?NAME=3DKurz*CI=\r\nTY=3DKiel__;Jg!!abc$",
       kNew,
       {"quoted-printable", "gateway-rewrite"},
       true},
      {u"<tarnvik://new/ADDRESS?NAME=Kurz&amp;CITY=Kiel|Kunde>", kNew, {"chat-link", "html-entity"}, true},
      {u"[Kunde](tarnvik://new/ADDRESS?NAME=3DKurz&CITY=3DKiel)", kNew, {"markdown-link", "quoted-printable"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.mangled));
    const std::optional<LinkRepair> repair = RepairMangledLink(c.mangled);
    ASSERT_TRUE(repair);
    EXPECT_EQ(U8(repair->link), U8(c.original));
    std::vector<std::string> steps;
    for (const RepairStep& step : repair->steps) steps.push_back(step.code);
    std::sort(steps.begin(), steps.end());
    std::vector<std::string> expected = c.steps;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(repair->Certain(), c.certain);

    // A guess is never shown as good: not in the text, not in the JSON.
    const Explanation e = Explain(c.mangled);
    ASSERT_TRUE(e.repair);
    // The flag in the explanation has to agree with Certain() of the direct repair above.
    EXPECT_EQ(e.repair->certain, c.certain);
    const std::string json = RenderJson(e);
    // Cuts off what comes before the repair, so that keys of the same name about the link as given
    // cannot decide the searches below. If the key were missing, find would give npos and substr
    // would throw.
    const std::string repairJson = json.substr(json.find("\"repair\":"));
    const std::string text = U8(RenderText(e));
    if (c.certain) {
      // "changes" has to follow the flag directly, so a change in the order of these JSON keys
      // fails here too.
      EXPECT_NE(repairJson.find("\"certain\":true,\"changes\""), std::string::npos) << repairJson;
    } else {
      EXPECT_NE(repairJson.find("\"certain\":false,\"changes\""), std::string::npos) << repairJson;
      // Searches the repair only up to its "warnings" key, or to the end if there is none. A guess
      // must not claim to reach the CRM even when its link is kNew, which would.
      EXPECT_EQ(repairJson.substr(0, repairJson.find("\"warnings\"")).find("\"reachesCrm\":true"), std::string::npos)
          << repairJson;
      EXPECT_NE(repairJson.find("\"confirm\":"), std::string::npos);
      // The plain text likewise holds back the good verdict and calls the link a guess.
      EXPECT_EQ(text.find("verdict for it: the command reaches the CRM"), std::string::npos) << text;
      EXPECT_NE(text.find("repaired link, a guess: "), std::string::npos) << text;
    }
  }
}

// A needless repair would change what a link means, so these must give nothing, though some are
// close to damage repaired above. "&%20CITY" loses its space because it follows a delimiter, but
// "a%20&" keeps it as the end of a value; "Kurz& CITY" is mended, "Neu Partner" is not.
TEST(RepairMangledLink, LeavesLinksThatCouldBeMeantAlone) {
  for (const char16_t* link : {
           kNew, kEdit, kNav, u"tarnvik://new/ADDRESS?NAME=Gr%25C3%25BCn%2520%2526%2520Partner&CITY=L%25C3%25BCbeck",
           u"tarnvik://new/ADDRESS?NAME=Neu Partner&CITY=Kiel",  // a raw space inside a value
           u"tarnvik://new/ADDRESS?NOTE=a%20&CITY=Kiel",         // a value may end in a space
           u"tarnvik://new/APPOINTMENT?START_DT=datetime(2018-05-14T09:00:00)",
           u"tarnvik://edit/ADDRESS/NAME%20=%20'O''Neil'",
           u"tarnvik://edit/ADDRESS/NAME%20LIKE%20'A%25'%20AND%20CITY%20=%20'Kiel'",
           u"tarnvik://view/pKvoxCalendar.KvoxCalendarView?%22Q=a%26b%22",
           u"tarnvik://new/ADDRESS?NAME=O%E2%80%99Neil",           // a typographic quote in a value is text
           u"tarnvik://nav/Sales/Region/North.",                   // perhaps a keyword's own "."
           u"https://example.org/?url=https%3A%2F%2Fexample.com",  // a web link in a web link
       })
    EXPECT_FALSE(RepairMangledLink(link)) << U8(link);
}

TEST(RepairMangledLink, ExplainGivesTheRepairedLinkAndItsVerdict) {
  const Explanation e = Explain(u"tarnvik://new/ADDRESS?NAME=Kurz&amp;CITY=Kiel");
  EXPECT_TRUE(e.ReachesCrm());  // as given it reaches the CRM, with a field "amp;CITY"
  ASSERT_TRUE(e.repair);
  EXPECT_EQ(e.repair->link, kNew);
  EXPECT_TRUE(e.repair->reachesCrm);
  ASSERT_FALSE(e.warnings.empty());
  // The place counts as well as the code: the damage is named first, while the hint about a
  // trailing "." below is expected last.
  EXPECT_EQ(e.warnings.front().code, "mangled-link");

  // A repair that still ends in a box says which.
  const Explanation still = Explain(u"<tarnvik://edit/ADDRESS/0x0A0>");
  ASSERT_TRUE(still.repair);
  EXPECT_FALSE(still.repair->reachesCrm);
  // value_or turns a missing box into an empty text, so the comparison fails instead of reading an
  // empty optional.
  EXPECT_EQ(still.repair->box.value_or(u""), u"Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!");

  // A trailing "." is only a hint.
  const Explanation dot = Explain(u"tarnvik://nav/Sales.");
  EXPECT_FALSE(dot.repair);
  ASSERT_FALSE(dot.warnings.empty());
  EXPECT_EQ(dot.warnings.back().code, "trailing-punctuation");
  EXPECT_EQ(dot.warnings.back().fix.english, u"if so, the link is: tarnvik://nav/Sales");
}

}  // namespace
