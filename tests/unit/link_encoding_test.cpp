/*
 * Checks that call links are built so that the reader gets back the original text, and that text
 * the format cannot carry is refused with an error instead of being altered. PercentEncode is
 * tested alone and against PercentDecode; the builders for new, view, edit, list and nav links are
 * then compared with exact links. How often a part is encoded must match how often its reader
 * decodes it, so the expected links differ by command and sometimes by parameter.
 */
#include "launcher/link_encoding.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/link_format.h"
#include "base/text.h"

namespace {

std::string U8(std::u16string_view text) {
  return Utf16ToUtf8(text);
}

TEST(PercentEncode, KeepsSafeCharactersAndEncodesUtf8Bytes) {
  // Characters outside ASCII are escaped byte by byte in UTF-8: the euro sign has three bytes and
  // becomes %E2%82%AC, the emoji four. The NUL case is built by length because a string literal
  // converted to std::u16string would end at the NUL.
  const struct {
    std::u16string text;
    std::u16string encoded;
  } cases[] = {
      {u"", u""},
      {u"Kiel-2_a.b~", u"Kiel-2_a.b~"},
      {u"int(42),x:y;z=1@$!*'", u"int(42),x:y;z=1@$!*'"},
      {u"a b&c%d/e?f#g+h\"i\\j", u"a%20b%26c%25d%2Fe%3Ff%23g%2Bh%22i%5Cj"},
      {u"ü", u"%C3%BC"},
      {u"€", u"%E2%82%AC"},
      {u"\U0001F600", u"%F0%9F%98%80"},
      {u"\r\n", u"%0D%0A"},
      {std::u16string(1, u'\0'), u"%00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PercentEncode(c.text), c.encoded) << U8(c.text);
    // The round trip holds for well-formed UTF-16 such as these cases. A lone surrogate would come
    // back from PercentDecode as U+FFFD.
    EXPECT_EQ(PercentDecode(PercentEncode(c.text)), c.text) << U8(c.text);
  }
}

TEST(BuildLinks, EncodeEachPartForItsDecodings) {
  // A value of a new link is encoded twice: "&" becomes %26 and then %2526, and the blank %20 and
  // then %2520. The first template value is encoded once, whatever the case of its name, so
  // "0x0A%" ends in %25, while the second one, "0x0B%", gets the usual two rounds and ends in
  // %2525. All links are built while this array is initialised, so an unexpected refusal ends the
  // test before any comparison.
  const struct {
    std::u16string link;
    std::u16string expected;
  } cases[] = {
      // new: values twice, names and the first template and workflow values once.
      {BuildNewLink(u"tarnvik", u"ADDRESS", {{u"NAME", u"Grün & Partner"}, {u"CITY", u"Lübeck"}}),
       u"tarnvik://new/ADDRESS?NAME=Gr%25C3%25BCn%2520%2526%2520Partner&CITY=L%25C3%25BCbeck"},
      {BuildNewLink(u"tarnvik", u"ADDRESS", {{u"NAME", u"50% Rabatt"}}),
       u"tarnvik://new/ADDRESS?NAME=50%2525%2520Rabatt"},
      {BuildNewLink(u"tarnvik", u"APPOINTMENT", {{u"START_DT", u"datetime(2018-05-14T09:00:00)"}}),
       u"tarnvik://new/APPOINTMENT?START_DT=datetime(2018-05-14T09:00:00)"},
      {BuildNewLink(u"tarnvik", u"ADDRESS", {{u"templateguid", u"0x0A%"}, {u"TemplateGUID", u"0x0B%"}}),
       u"tarnvik://new/ADDRESS?templateguid=0x0A%25&TemplateGUID=0x0B%2525"},
      {BuildNewLink(u"tarnvik", u"ADDRESS", {{u"TemplateGUID", u""}, {u"ITDWORKFLOWGUID", u"W F"}}),
       u"tarnvik://new/ADDRESS?TemplateGUID=&ITDWORKFLOWGUID=W%20F"},
      {BuildNewLink(u"tarnvik", u"ADDRESS", {}), u"tarnvik://new/ADDRESS"},
      // A name with "&" or a leading quote goes into a quoted item, its quotes doubled.
      {BuildNewLink(u"crm", u"ADDRESS", {{u"A&B", u"1"}, {u"\"Q", u"x"}}),
       u"crm://new/ADDRESS?%22A%26B=1%22&%22%22%22Q=x%22"},
      // view: once; a value with "&" in a quoted item.
      {BuildViewLink(u"tarnvik", u"pKvoxCalendar.KvoxCalendarView",
                     {{u"Q", u"a&b"}, {u"Ort", u"Köln"}, {u"E", u"a=b"}}),
       u"tarnvik://view/pKvoxCalendar.KvoxCalendarView?%22Q=a%26b%22&Ort=K%C3%B6ln&E=a=b"},
      {BuildViewLink(u"tarnvik", u"pKvoxCalendar.KvoxCalendarView", {}),
       u"tarnvik://view/pKvoxCalendar.KvoxCalendarView"},
      // edit: once, whole.
      {BuildEditLink(u"tarnvik", u"ADDRESS", u"NAME = 'Müller' AND CITY LIKE 'K%'"),
       u"tarnvik://edit/ADDRESS/NAME%20=%20'M%C3%BCller'%20AND%20CITY%20LIKE%20'K%25'"},
      {BuildEditLink(u"tarnvik", u"ADDRESS", u"0x0A0B"), u"tarnvik://edit/ADDRESS/0x0A0B"},
      {BuildEditLink(u"tarnvik", u"some-table", u"0X0a"), u"tarnvik://edit/some-table/0X0a"},
      // list: the condition once, whole, whatever it begins with.
      {BuildListLink(u"tarnvik", u"ADDRESS", u"CITY LIKE 'K%' AND NAME <> 'Müller'"),
       u"tarnvik://list/ADDRESS/CITY%20LIKE%20'K%25'%20AND%20NAME%20%3C%3E%20'M%C3%BCller'"},
      {BuildListLink(u"tarnvik", u"ADDRESS", u"0x0A/b?c"), u"tarnvik://list/ADDRESS/0x0A%2Fb%3Fc"},
      {BuildListLink(u"tarnvik", u"ADDRESS", u""), u"tarnvik://list/ADDRESS/"},
      // nav: each segment once.
      {BuildNavigatorLink(u"tarnvik", u"Büro Nord", {u"Region/Süd", u"a?b"}),
       u"tarnvik://nav/B%C3%BCro%20Nord/Region%2FS%C3%BCd/a%3Fb"},
      {BuildNavigatorLink(u"tarnvik", u"0x0A0B", {}), u"tarnvik://nav/0x0A0B"},
      {BuildNavigatorLink(u"tarnvik", u"", {u""}), u"tarnvik://nav//"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.link, c.expected);
}

TEST(BuildLinks, RefuseWhatTheFormatCannotCarry) {
  // A lone surrogate has no UTF-8 form, so it cannot be written as escaped bytes and read back as
  // the same text.
  const std::u16string lone(1, u'\xD800');
  const std::u16string nul(1, u'\0');
  const struct {
    // The call is stored, not made, so that its exception is raised inside the loop's try block
    // and not while the array is being filled. The lambdas capture the special strings by value
    // and so own what they use.
    std::function<std::u16string()> build;
    std::string reason;  // a part of the message
  } cases[] = {
      {[] { return BuildNewLink(u"x", u"ADDRESS", {}); }, "drive letter"},
      {[] { return BuildNewLink(u"1ab", u"ADDRESS", {}); }, "begin with a letter"},
      {[] { return BuildNewLink(u"ab_c", u"ADDRESS", {}); }, "only letters"},
      {[] { return BuildNewLink(u"tarnvik", u"A/B", {}); }, "\"/\" and \"?\""},
      {[] { return BuildNewLink(u"tarnvik", u"A?B", {}); }, "\"/\" and \"?\""},
      {[] { return BuildNewLink(u"tarnvik", u"A%B", {}); }, "\"%\""},
      {[] { return BuildNewLink(u"tarnvik", u"A B", {}); }, "spaces"},
      {[] { return BuildNewLink(u"tarnvik", u"A#B", {}); }, "\"#\""},
      {[] { return BuildNewLink(u"tarnvik", u"Ä", {}); }, "non-ASCII"},
      {[] { return BuildNewLink(u"tarnvik", u"", {}); }, "empty"},
      {[] {
         // The reader splits an item at its first "=", so the name "A=B" with the value "1" would
         // come back as the name "A" with the value "B=1".
         return BuildNewLink(u"tarnvik", u"ADDRESS", {{u"A=B", u"1"}});
       },
       "first \"=\""},
      {[nul] {
         // ParseParameterList stops at a NUL, so the rest of this item and every later one would
         // be lost.
         return BuildNewLink(u"tarnvik", u"ADDRESS", {{u"A" + nul, u"1"}});
       },
       "NUL"},
      {[lone] {
         return BuildNewLink(u"tarnvik", u"ADDRESS", {{u"A", lone}});
       },
       "surrogate"},
      {[] {
         // The template and workflow values each become one line of text, so a break inside would
         // start another line. RequireSingleLineTexts refuses the same values when a link is read.
         return BuildNewLink(u"tarnvik", u"ADDRESS", {{u"TemplateGUID", u"0x0A\r\nX"}});
       },
       "lines"},
      {[nul] {
         return BuildNewLink(u"tarnvik", u"ADDRESS", {{u"ITDWORKFLOWGUID", u"a" + nul}});
       },
       "NUL"},
      {[] {
         return BuildViewLink(u"tarnvik", u"C.V", {{u"A", u"1\n2"}});
       },
       "lines"},
      {[] {
         // Names in a view link become lines just as values do, and a CR without an LF already
         // counts as a break.
         return BuildViewLink(u"tarnvik", u"C.V", {{u"A\r", u"1"}});
       },
       "lines"},
      {[nul] {
         return BuildViewLink(u"tarnvik", u"C.V", {{u"A", nul}});
       },
       "NUL"},
      {[] {
         // The item would read "A==1" and split into the name "A" and the value "=1".
         return BuildViewLink(u"tarnvik", u"C.V", {{u"A=", u"1"}});
       },
       "first \"=\""},
      {[] { return BuildEditLink(u"tarnvik", u"ADDRESS", u""); }, "filter condition or a record identifier"},
      {[] { return BuildEditLink(u"tarnvik", u"ADDRESS", u"0x0A0"); }, "two hexadecimal digits"},
      {[] { return BuildEditLink(u"tarnvik", u"ADDRESS", u"0xZZ"); }, "only hexadecimal digits"},
      {[] { return BuildEditLink(u"tarnvik", u"ADDRESS", u"0x"); }, "only hexadecimal digits"},
      {[] { return BuildEditLink(u"tarnvik", u"some-table", u"A=1"); }, "SQL identifier"},
      {[nul] { return BuildEditLink(u"tarnvik", u"ADDRESS", u"A=1" + nul); }, "NUL"},
      {[] { return BuildListLink(u"tarnvik", u"ADDRESS", u"A=1\r\n|F|=TableName"); }, "lines"},
      {[nul] { return BuildListLink(u"tarnvik", u"ADDRESS", u"A=1" + nul); }, "NUL"},
      {[] { return BuildListLink(u"tarnvik", u"A/B", u"A=1"); }, "\"/\" and \"?\""},
      {[] { return BuildNavigatorLink(u"tarnvik", u"0xSales", {}); }, "view identifier"},
      {[] { return BuildNavigatorLink(u"tarnvik", u"0x0A0B", {u"Region"}); }, "nothing after"},
      {[nul] { return BuildNavigatorLink(u"tarnvik", u"Sales", {nul}); }, "NUL"},
      {[nul] { return BuildNavigatorLink(u"tarnvik", u"Sa" + nul, {}); }, "NUL"},
      {[] { return BuildEditLink(u"tarnvik", u"ADDRESS", u"A=1\r\nB=2"); }, "WHERESTR"},
  };
  // Each case must raise ELinkEncodingError itself. An exception of another type is not caught
  // here and fails the whole test.
  for (const auto& c : cases) {
    try {
      const std::u16string link = c.build();
      // ADD_FAILURE records the failure and goes on, so one link that was built by mistake does
      // not hide the results of the later cases.
      ADD_FAILURE() << "built " << U8(link) << ", expected a refusal naming: " << c.reason;
    } catch (const ELinkEncodingError& error) {
      // Only a part of the message is compared, so its wording may change as long as it still
      // names the reason.
      EXPECT_NE(U8(error.Message()).find(c.reason), std::string::npos) << U8(error.Message());
      // The workbench's German page says the same in German.
      EXPECT_FALSE(error.German().empty()) << U8(error.Message());
      // The German text must also differ from the English one, so a message copied over
      // untranslated fails.
      EXPECT_NE(U8(error.German()), U8(error.Message()));
    }
  }
}

}  // namespace
