// The property that joins the encoder and the launcher's decoders: for any names and values the format
// can carry, explain(build(texts)) gives back exactly those texts; whatever build refuses, it refuses for
// a reason the format has. Random Unicode from a fixed seed, so a failure repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/link_format.h"
#include "base/text.h"
#include "calllink/command.h"
#include "calllink/explanation.h"
#include "crm/statements.h"
#include "launcher/link_encoding.h"

namespace {

using calllink::Explain;
using calllink::Explanation;

std::string U8(std::u16string_view text) {
  return Utf16ToUtf8(text);
}

// Characters that matter to the rules, and characters from every range of UTF-16.
class RandomText {
 public:
  explicit RandomText(unsigned seed) : rng_(seed) {}

  // maxLength counts draws, not UTF-16 units: one draw can add a surrogate pair and a parenthesis
  // behind it, so Next(6) may return more than six units. The text can also be empty, since
  // Pick(maxLength + 1) includes 0.
  std::u16string Next(std::size_t maxLength, bool withParenthesis = false) {
    // Neither parenthesis is in this list or in the ranges below, so "(" comes only from
    // withParenthesis and callers can rule typed values out.
    static const std::u16string kSpecial = u"&%=\"'/?#+ \r\n,.:;$\\|^~<>*!@";
    std::u16string text;
    const std::size_t length = Pick(maxLength + 1);
    for (std::size_t i = 0; i < length; ++i) {
      switch (Pick(10)) {
        case 0:
        case 1:
        case 2: text += kSpecial[Pick(kSpecial.size())]; break;
        case 3: text += static_cast<char16_t>(0xA0 + Pick(0x60)); break;  // Latin-1: ü, ß, ...
        case 4:
          text += static_cast<char16_t>(0x0100 + Pick(0xD700 - 0x0100));
          break;                                                              // rest of the BMP below the surrogates
        case 5: text += static_cast<char16_t>(0xE000 + Pick(0x1FFE)); break;  // the BMP above them
        case 6: {                                                             // outside the BMP: a surrogate pair
          // For 0x1F600 the offset is 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower
          // ten, 0x200, give 0xDE00.
          const char32_t cp = 0x10000 + static_cast<char32_t>(Pick(0x100000));
          text += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
          text += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
          break;
        }
        // Both are rare because one of them can make build refuse the whole link, and the tests
        // also require that enough links get built. High surrogates are written only together with
        // their low half, so this 0xDC00 stays unpaired.
        case 7: text += Pick(40) == 0 ? u'\0' : Pick(40) == 0 ? u'\xDC00' : u'%'; break;  // NUL, a lone surrogate
        default: text += static_cast<char16_t>(u'a' + Pick(26)); break;
      }
      if (withParenthesis && Pick(30) == 0) text += u'(';
    }
    return text;
  }

  // Returns 0 to n - 1, as both bounds of the distribution are inclusive. n must be at least 1,
  // because n - 1 wraps around for 0.
  std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

 private:
  std::mt19937 rng_;
};

// A high surrogate directly followed by a low one is stepped over as a pair; a surrogate met
// otherwise is alone. 0xD83D 0xDE00 gives false, the same two units swapped give true.
bool HasLoneSurrogate(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      ++i;
    else if (text[i] >= 0xD800 && text[i] <= 0xDFFF)
      return true;
  }
  return false;
}
bool Has(std::u16string_view text, std::u16string_view characters) {
  return text.find_first_of(characters) != std::u16string_view::npos;
}
// Built from a count and a character, since a literal read as a C string would end at the NUL and
// give an empty string.
const std::u16string kNul(1, u'\0');
const std::u16string kLineBreakOrNul = std::u16string(u"\r\n") + kNul;

// Names: random, or one of the names the record treats specially.
std::vector<LinkItem> RandomItems(RandomText& random) {
  static const std::u16string kSpecialNames[] = {u"TemplateGUID", u"itdworkflowguid", u"Link", u"START_DT", u"NAME"};
  std::vector<LinkItem> items(random.Pick(5));
  for (LinkItem& item : items) {
    item.name = random.Pick(4) == 0 ? kSpecialNames[random.Pick(5)] : random.Next(6);
    // A "(" would make a value a typed value, which has its own tests; here values are texts.
    item.value = random.Next(12);
    item.value.erase(std::remove(item.value.begin(), item.value.end(), u'('), item.value.end());
  }
  return items;
}

// Why the format cannot carry a "new" item list, or empty when it can.
bool NewIsCarried(const std::vector<LinkItem>& items) {
  // Predicts build's answer without calling it. The items go into the ParameterList in their own
  // order, so an index found there is also an index into items.
  std::vector<std::u16string> written;
  for (const LinkItem& item : items) written.push_back(item.name + u"=" + item.value);
  const ParameterList list(written);
  std::vector<bool> line(items.size());
  // Marks the items that become lines of the record. IndexOfName yields one index per name, so of
  // two items called TemplateGUID only one is held to the stricter rule below.
  for (const char16_t* name : {u"TemplateGUID", u"ITDWORKFLOWGUID"})
    if (int i = list.IndexOfName(name); i >= 0 && !items[i].value.empty()) line[i] = true;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A line break is allowed in an ordinary value but not in a line: "a\r\nb" passes for NAME and
    // fails for the TemplateGUID item that was marked.
    if (Has(items[i].name, kNul) || Has(items[i].name, u"=") || HasLoneSurrogate(items[i].name) ||
        HasLoneSurrogate(items[i].value) || (line[i] && Has(items[i].value, kLineBreakOrNul)))
      return false;
  }
  return true;
}

// Works on its own copy, so the caller can still compare the original order afterwards. Repeated
// pairs are kept and have to match in number.
std::vector<std::pair<std::u16string, std::u16string>> Sorted(
    std::vector<std::pair<std::u16string, std::u16string>> pairs) {
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

constexpr int kRounds = 1500;
// Each test seeds its own generator from this number, so its inputs are the same whether it runs
// alone or with the others.
constexpr unsigned kSeed = 20180514;

TEST(CalllinkRoundTrip, NewItemsComeBackAsWritten) {
  RandomText random(kSeed);
  const std::u16string tables[] = {u"ADDRESS", u"DOCUMENT", u"EMAILSTORE", u"APPOINTMENT"};
  int built = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::u16string& table = tables[random.Pick(4)];
    const std::vector<LinkItem> items = RandomItems(random);
    std::u16string link;
    try {
      link = BuildNewLink(u"tarnvik", table, items);
    } catch (const ELinkError& error) {
      EXPECT_FALSE(NewIsCarried(items)) << "refused without cause: " << U8(error.Message());
      continue;
    }
    ++built;
    ASSERT_TRUE(NewIsCarried(items)) << "built what the format cannot carry: " << U8(link);
    const Explanation e = Explain(link);
    ASSERT_TRUE(e.newRecord) << U8(link) << (e.error ? " " + U8(e.error->LogText()) : "");
    EXPECT_TRUE(e.ReachesCrm()) << U8(link);
    std::vector<std::pair<std::u16string, std::u16string>> expected, got;
    for (const LinkItem& item : items) expected.emplace_back(item.name, item.value);
    for (const NewRecordItem& item : e.newRecord->content.items) got.emplace_back(item.name, item.text);
    // The record takes its template and workflow lines first; otherwise the order is the link's.
    EXPECT_EQ(Sorted(got), Sorted(expected)) << U8(link);
    // A line would stand first in the record, so a first item of another use means there was none
    // and the order must match too. The size and emptiness checks come first because front() needs
    // an item.
    if (e.newRecord->content.items.size() == items.size() && !items.empty() &&
        e.newRecord->content.items.front().use != NewRecordItem::Use::kLine) {
      EXPECT_EQ(got, expected) << U8(link);
    }
  }
  // Without a minimum the test would also pass if nearly every random list were refused for a good
  // reason and hardly any link were explained.
  EXPECT_GT(built, kRounds / 2);
}

// What `calllink build` signs off reaches the CRM, each field with the value as given: the text itself,
// or, for a value written as one whole typed value, that value typed. Values here may look typed.
TEST(CalllinkRoundTrip, WhatBuildAcceptsReachesTheCrmWithTheGivenTexts) {
  RandomText random(kSeed + 1);
  const std::u16string kTypeStarts[] = {u"",      u"",          u"int(",    u"Int(",  u"float(",
                                        u"date(", u"datetime(", u"guid(0x", u"bool(", u"integer("};
  const std::u16string kArguments[] = {u"42",   u"-7",   u"$2A", u"15E-1", u"2018-05-14", u"2018-05-14T09:00:00",
                                       u"0A1B", u"true", u""};
  int accepted = 0, refused = 0;
  for (int round = 0; round < kRounds; ++round) {
    calllink::Arguments arguments = {u"new", u"ADDRESS"};
    std::vector<std::u16string> values;
    const std::size_t count = 1 + random.Pick(3);
    for (std::size_t i = 0; i < count; ++i) {
      std::u16string value = kTypeStarts[random.Pick(std::size(kTypeStarts))];
      value += random.Pick(2) == 0 ? kArguments[random.Pick(std::size(kArguments))] : random.Next(6);
      // Leaves some typed-looking values unclosed: "int(" and "42" become "int(42)" three times in
      // four and otherwise stay "int(42".
      if (!value.empty() && random.Pick(4) != 0) value += u")";
      if (random.Pick(5) == 0) value += random.Next(3, true);
      values.push_back(value);
      // F0, F1 and F2 are distinct, so each value should come back as one field at its own index.
      arguments.push_back(u"F" + Utf8ToUtf16(std::to_string(i)) + u"=" + value);
    }
    calllink::CommandOutput output;
    if (calllink::RunBuildCommand(arguments, output) != calllink::kExitOk) {
      ++refused;
      continue;
    }
    ++accepted;
    const std::u16string link = output.out.substr(0, output.out.size() - 1);
    const Explanation e = Explain(link);
    ASSERT_TRUE(e.ReachesCrm() && e.newRecord) << U8(link);
    const FieldArrays& fields = e.newRecord->content.fields;
    ASSERT_EQ(fields.Count(), values.size()) << U8(link);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const Variant& value = fields.ValueAt(i);
      if (value.Get().vt == VT_BSTR) {
        EXPECT_EQ(U8(value.AsString()), U8(values[i])) << U8(link);
      } else {
        // Typed: only a value that is one whole type(argument), all of it read.
        const std::size_t open = values[i].find(u'(');
        // In "int(42)" the opening parenthesis is at 3 and the next one of either kind at 6, the
        // last index, so it passes. In "int(4)2)" the next is at 5 while the last index is 7, so a
        // typed result would be an error.
        EXPECT_TRUE(open != std::u16string::npos && values[i].back() == u')' &&
                    values[i].find_first_of(u"()", open + 1) == values[i].size() - 1)
            << U8(values[i]) << " in " << U8(link);
      }
    }
  }
  EXPECT_GT(accepted, kRounds / 4);
  EXPECT_GT(refused, 0);
}

TEST(CalllinkRoundTrip, ViewItemsComeBackAsWritten) {
  RandomText random(kSeed + 1);
  int built = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::vector<LinkItem> items = RandomItems(random);
    bool carried = true;
    // Stricter than for new items: no name or value may hold a line break or NUL, whichever item
    // it belongs to.
    for (const LinkItem& item : items)
      carried = carried && !Has(item.name, u"=") && !Has(item.name, kLineBreakOrNul) &&
                !Has(item.value, kLineBreakOrNul) && !HasLoneSurrogate(item.name) && !HasLoneSurrogate(item.value);
    std::u16string link;
    try {
      link = BuildViewLink(u"tarnvik", u"pKvoxCalendar.KvoxCalendarView", items);
    } catch (const ELinkError& error) {
      EXPECT_FALSE(carried) << "refused without cause: " << U8(error.Message());
      continue;
    }
    ++built;
    ASSERT_TRUE(carried) << "built what the format cannot carry: " << U8(link);
    const Explanation e = Explain(link);
    ASSERT_TRUE(e.view) << U8(link);
    std::vector<std::pair<std::u16string, std::u16string>> expected;
    for (const LinkItem& item : items) expected.emplace_back(item.name, item.value);
    EXPECT_EQ(e.view->items, expected) << U8(link);
  }
  // The share is lower than for new items because a line break anywhere in the items already rules
  // the link out, and random texts often hold one.
  EXPECT_GT(built, kRounds / 4);
}

TEST(CalllinkRoundTrip, EditFiltersComeBackWhole) {
  RandomText random(kSeed + 2);
  int built = 0;
  for (int round = 0; round < kRounds; ++round) {
    std::u16string filter = random.Next(20);
    // Next yields no ASCII digit, so without this prefix no filter would ever start with 0x.
    if (random.Pick(10) == 0) filter = u"0x" + filter;
    std::u16string link;
    try {
      link = BuildEditLink(u"tarnvik", u"ADDRESS", filter);
    } catch (const ELinkError& error) {
      EXPECT_TRUE(filter.empty() || Has(filter, kLineBreakOrNul) || HasLoneSurrogate(filter) ||
                  StartsWithIgnoringAsciiCase(filter, u"0x"))
          << "refused without cause: " << U8(error.Message());
      continue;
    }
    ++built;
    const Explanation e = Explain(link);
    EXPECT_EQ(e.parameterText, filter) << U8(link);
    ASSERT_TRUE(e.edit) << U8(link);
    if (!e.edit->byIdentifier) {
      EXPECT_EQ(e.edit->statement, u"SELECT DISTINCT RGUID FROM ADDRESS WHERE " + filter);
    }
  }
  EXPECT_GT(built, kRounds / 2);
}

TEST(CalllinkRoundTrip, ListConditionsComeBackWhole) {
  RandomText random(kSeed + 5);
  int built = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::u16string condition = random.Next(20);
    std::u16string link;
    try {
      link = BuildListLink(u"tarnvik", u"ADDRESS", condition);
    } catch (const ELinkError& error) {
      // Unlike an edit filter, a condition may be empty, so emptiness does not excuse a refusal.
      EXPECT_TRUE(Has(condition, kLineBreakOrNul) || HasLoneSurrogate(condition))
          << "refused without cause: " << U8(error.Message());
      continue;
    }
    ++built;
    const Explanation e = Explain(link);
    EXPECT_EQ(e.parameterText, condition) << U8(link);
    ASSERT_TRUE(e.list) << U8(link);
    // The expected text goes through ComponentParameterText too, so this checks what is handed to
    // that function and not its own conversion.
    EXPECT_EQ(e.list->listParameters, ComponentParameterText(u"TableName=ADDRESS&WHERESTR=" + condition)) << U8(link);
  }
  EXPECT_GT(built, kRounds / 2);
}

TEST(CalllinkRoundTrip, NavigatorKeywordsComeBackAsWritten) {
  RandomText random(kSeed + 3);
  int built = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::u16string navigator = random.Next(8);
    std::vector<std::u16string> views(random.Pick(4));
    for (auto& view : views) view = random.Next(8);
    std::u16string link;
    try {
      link = BuildNavigatorLink(u"tarnvik", navigator, views);
    } catch (const ELinkError& error) {
      // Line breaks excuse a refusal neither in the navigator nor in a view, so a keyword holding
      // one has to come back intact.
      bool cause = StartsWithIgnoringAsciiCase(navigator, u"0x") || Has(navigator, kNul) || HasLoneSurrogate(navigator);
      for (const auto& view : views) cause = cause || Has(view, kNul) || HasLoneSurrogate(view);
      EXPECT_TRUE(cause) << "refused without cause: " << U8(error.Message());
      continue;
    }
    ++built;
    const Explanation e = Explain(link);
    ASSERT_TRUE(e.navigator) << U8(link);
    EXPECT_EQ(e.navigator->name, navigator) << U8(link);
    std::vector<std::u16string> keywords;
    for (const auto& level : e.navigator->levels) keywords.push_back(level.keyword);
    // Views may be empty or repeated, and each must come back at its own level in the given order.
    EXPECT_EQ(keywords, views) << U8(link);
  }
  EXPECT_GT(built, kRounds / 2);
}

}  // namespace
