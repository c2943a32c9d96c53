#include "calllink/link_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"

namespace {

using calllink::Explain;

std::vector<std::string> Codes(std::u16string_view link) {
  std::vector<std::string> codes;
  for (const calllink::Warning& warning : Explain(link).warnings) {
    EXPECT_FALSE(warning.message.empty()) << warning.code;
    EXPECT_FALSE(warning.fix.empty()) << warning.code;
    codes.push_back(warning.code);
  }
  return codes;
}

using Codes_ = std::vector<std::string>;

TEST(LinkWarnings, NameWhatAWriterMostLikelyDidNotMean) {
  const struct {
    std::u16string link;
    Codes_ codes;
  } cases[] = {
      // Nothing to say about links written by the rules.
      {u"tarnvik://new/ADDRESS?NAME=M%25C3%25BCller&CITY=Kiel", {}},
      {u"tarnvik://new/APPOINTMENT?START_DT=datetime(2018-05-14T09:00:00)&END_DT=date(2018-05-15)", {}},
      {u"tarnvik://view/pKvoxCalendar.KvoxCalendarView?%22Q=a%26b%22", {}},
      {u"tarnvik://edit/ADDRESS/NAME='M%C3%BCller'", {}},
      {u"tarnvik://nav/Sales/Region/North", {}},
      {u"tarnvik:/edit/ADDRESS", {}},
      // The scheme.
      {u"x://edit/ADDRESS/0x0A0B", {"one-letter-scheme"}},
      // A single-encoded "&" in a new or view value.
      {u"tarnvik://new/ADDRESS?NAME=Gr%C3%BCn%20%26%20Partner&CITY=L%C3%BCbeck", {"item-without-equals"}},
      {u"tarnvik://new/ADDRESS?A=1&=x", {"empty-name"}},
      {u"tarnvik://new/ADDRESS?A=1&&B=2", {"empty-item"}},
      {u"tarnvik://view/C.V?A=1&word", {"item-without-equals"}},
      // "%" the second decoding eats or changes; "%" the first decoding eats.
      {u"tarnvik://new/ADDRESS?NAME=50%25%20Rabatt", {"percent-eaten"}},
      {u"tarnvik://new/ADDRESS?NAME=100%25", {"percent-eaten"}},
      {u"tarnvik://new/ADDRESS?NAME=%25C3", {"percent-changed"}},
      {u"tarnvik://edit/ADDRESS/NAME%20LIKE%20'A%'", {"percent-eaten", "unbalanced-quotes"}},
      {u"tarnvik://new/ADDRESS?TemplateGUID=0x0A%25", {}},  // a template value is decoded once only
      // Typed values.
      {u"tarnvik://new/ADDRESS?D=datetim(2018-05-14T09:00:00)", {"misspelt-type"}},
      {u"tarnvik://new/ADDRESS?N=Int%20(5)", {"misspelt-type"}},
      {u"tarnvik://new/ADDRESS?N=hello(world)", {}},
      {u"tarnvik://new/ADDRESS?T=float(1.5)", {"float-locale"}},
      {u"tarnvik://new/ADDRESS?T=float(15E-1)", {}},
      // Type words people expect; texts that read as typed values but are not one whole.
      {u"tarnvik://new/ADDRESS?F=bool(true)", {"unknown-type-word"}},
      {u"tarnvik://new/ADDRESS?F=Boolean(1)", {"unknown-type-word"}},
      {u"tarnvik://new/ADDRESS?N=integer(5)", {"unknown-type-word"}},
      {u"tarnvik://new/ADDRESS?N=double(1)", {"unknown-type-word"}},
      {u"tarnvik://new/ADDRESS?T=string(abc)", {"unknown-type-word"}},
      {u"tarnvik://new/ADDRESS?T=time(09:00)", {"unknown-type-word"}},
      {u"tarnvik://new/ADDRESS?NOTE=int(42)%2520St%25C3%25BCck", {"typed-not-as-written"}},
      {u"tarnvik://new/ADDRESS?N=int(4(2))", {"typed-not-as-written"}},
      {u"tarnvik://new/ADDRESS?D=date(2018-05-14", {"typed-not-as-written"}},
      // Quotes in a condition: SQL doubles a quote inside a text.
      {u"tarnvik://edit/ADDRESS/NAME%20=%20'O'Neil'", {"unbalanced-quotes"}},
      {u"tarnvik://edit/ADDRESS/NAME%20=%20'O''Neil'", {}},
      // Characters nobody sees, in a table or a name.
      {u"tarnvik://new/ADDRESS\u200B?NAME=a", {"invisible-character"}},  // the table is never decoded
      {u"tarnvik://new/ADDRESS?NA%E2%80%8FME=a", {"invisible-character"}},
      {u"tarnvik://view/C.V?%C2%A0A=1", {"invisible-character"}},
      // Values the record overwrites or drops.
      {u"tarnvik://new/APPOINTMENT?END_DT=datetime(2018-05-14T10:00:00)", {"end-without-start"}},
      {u"tarnvik://new/ADDRESS?NAME=a&CITY=b&name=c", {"field-twice"}},
      {u"tarnvik://new/ADDRESS?Link=a&link=b", {"link-twice"}},
      {u"tarnvik://new/EMAILSTORE?Link=a&SUBJECT=Hi", {"link-dropped"}},
      // "+", segments, the table, the filter.
      {u"tarnvik://new/ADDRESS?NAME=a+b", {"plus"}},
      {u"tarnvik://nav/a+b", {"plus"}},
      {u"tarnvik://new/ADDRESS?NAME=a/b", {"ignored-segments"}},
      {u"tarnvik://edit/ADDRESS/0x0A0B/more", {"ignored-segments"}},
      {u"tarnvik://nav/0x0A0B/Region", {"ignored-segments"}},
      {u"tarnvik://new/ADDR%45SS", {"table-percent"}},
      {u"tarnvik://edit/ADDRESS", {"empty-filter"}},
      {u"tarnvik://edit/ADDRESS/A='x'%20OR%20B='%26'", {"filter-ampersand"}},
      // list: the condition, the table and the segments as edit's; "&" always cuts the condition.
      {u"tarnvik://list/ADDRESS/CITY='Kiel'", {}},
      {u"tarnvik://list/ADDRESS/A='x'%20OR%20B='%26'", {"filter-ampersand"}},
      {u"tarnvik://list/ADDRESS/NAME%20=%20'O'Neil'", {"unbalanced-quotes"}},
      {u"tarnvik://list/ADDRESS/NAME='a'/more", {"ignored-segments"}},
      {u"tarnvik://list/ADD%52ESS/1=1", {"table-percent"}},
      {u"tarnvik://list/ADDRESS/NAME%20LIKE%20'A%'", {"percent-eaten", "unbalanced-quotes"}},
      {u"tarnvik://nav/Sales/", {"empty-keyword"}},
      // Several at once, in a fixed order.
      {u"x://new/APPOINTMENT?END_DT=datetim(1)&A=1&a=2",
       {"one-letter-scheme", "misspelt-type", "field-twice", "end-without-start"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Codes(c.link), c.codes) << Utf16ToUtf8(c.link);
}

}  // namespace
