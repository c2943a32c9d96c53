#include "base/link_format.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"

namespace {

std::string U8(std::u16string_view text) {
  return Utf16ToUtf8(text);
}

TEST(SplitLink, SplitsAtEverySlashAndQuestionMark) {
  struct Case {
    std::u16string link;
    std::vector<std::u16string_view> segments;
  };
  const Case cases[] = {
      {u"", {}},
      {u"x://new/DOCUMENT?a=1", {u"x:", u"", u"new", u"DOCUMENT", u"a=1"}},
      {u"x://nav/Kunden/", {u"x:", u"", u"nav", u"Kunden", u""}},
      {u"x:/edit/ADDRESS", {u"x:", u"edit", u"ADDRESS"}},
      {u"x://edit/ADDRESS/a/b", {u"x:", u"", u"edit", u"ADDRESS", u"a", u"b"}},
      {u"abc", {u"abc"}},
      {u"?", {u"", u""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLink(c.link), c.segments) << U8(c.link);
  EXPECT_EQ(SplitLink(u"x://new/APPOINTMENT?KEYWORD=Test"), SplitLink(u"x://new/APPOINTMENT/KEYWORD=Test"));
}

TEST(PercentDecode, DecodesEscapesAndKeepsOtherText) {
  struct Case {
    std::u16string text;
    std::u16string decoded;
  };
  const Case cases[] = {
      {u"%C3%BC", u"ü"},
      {u"%u00FC", u"ü"},
      {u"%U00fc", u"ü"},
      {u"a%zzb", u"ab"},
      {u"a+b", u"a+b"},
      {u"100%", u"100"},
      {u"%2526", u"%26"},
      {u"M%C3%BCller", u"Müller"},
      {u"%4", u"\u0004"},
      {u"%4 x", u"\u0004x"},  // trailing blank of the escape dropped and consumed
      {u"% 4x", u"x"},        // blank in the first digit position: invalid, consumed
      {u"%u41", u"A"},        // fewer digits at the end of the text
      {u"%u0041BC", u"ABC"},
      {u"%uD83D", u"\uFFFD"},  // a lone surrogate
      {u"%uD83D%uDE00", u"\uFFFD\uFFFD"},
      {u"%F0%9F%98%80", u"\U0001F600"},
      {u"%FC", u"\uFFFD"},     // not UTF-8
      {u"%E2%82", u"\uFFFD"},  // one maximal invalid subpart
      {u"%E2%28%A1", u"\uFFFD(\uFFFD"},
      {u"%00a", std::u16string(u"\0a", 2)},
      {u"ü", u"ü"},  // unescaped non-ASCII arrives unchanged
      {u"Straße €", u"Straße €"},
      {u"\U0001F600", u"\U0001F600"},
      {u"\xD800x", u"\uFFFDx"},
      // Escaped bytes are one UTF-8 text however they are grouped: a sequence broken by another escape,
      // by an invalid escape or by a plain character, and sequences of every length.
      {u"%C3%26", u"\uFFFD&"},
      {u"%C3%C3%BC", u"\uFFFDü"},
      {u"%C3%zz%BC", u"ü"},  // the invalid escape contributes nothing in between
      {u"%C3a%BC", u"\uFFFDa\uFFFD"},
      {u"%C3%u00FC", u"\uFFFDü"},
      {u"%C3%BC%C3", u"ü\uFFFD"},
      {u"%C3%B", u"\uFFFD\u000B"},  // the second escape has one digit at the end of the text
      {u"%E0%80%80", u"\uFFFD\uFFFD\uFFFD"},
      {u"%ED%A0%80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate is not UTF-8
      {u"%E2%82%AC%c3%bc", u"€ü"},
      {u"%C2%80%DF%BF", u"\u0080\u07FF"},
      {u"%C3%BC ", u"ü "},
      {u"%C3%BC%4 x", u"ü\u0004x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PercentDecode(c.text), c.decoded) << U8(c.text);
    // Into a block of exactly the text's size, as the new-record path decodes values: the wide stores
    // of plain runs must stay inside it (the sanitizer build watches the block's end).
    const auto block = std::make_unique<char16_t[]>(c.text.size());
    EXPECT_EQ(std::u16string_view(block.get(), PercentDecodeTo(c.text, block.get())), c.decoded) << U8(c.text);
    if (PercentDecodeLeavesUnchanged(c.text)) {
      EXPECT_EQ(c.decoded, c.text) << U8(c.text);
    }
  }
  // Plain texts of every length around the eight characters compared at once.
  for (std::size_t size = 0; size <= 20; ++size) {
    const std::u16string text(size, u'q');
    const auto block = std::make_unique<char16_t[]>(size);
    EXPECT_EQ(std::u16string_view(block.get(), PercentDecodeTo(text, block.get())), text);
  }
}

TEST(PercentDecode, LeavesUnchangedOnlyTextsWithoutEscapesOrSurrogates) {
  const std::pair<std::u16string, bool> cases[] = {
      {u"", true},
      {u"datetime(2018-05-14T09:00:00)", true},
      {u"Straße €", true},
      {u"a+b", true},
      {u"100%", false},
      {u"%41", false},         // an escape that decodes to itself still counts
      {u"\U0001F600", false},  // a pair decodes to itself, but surrogates are not looked at more closely
      {u"x\xDC00", false},
  };
  for (const auto& [text, unchanged] : cases) EXPECT_EQ(PercentDecodeLeavesUnchanged(text), unchanged) << U8(text);
}

// Long texts are decoded in pieces side by side; pieces must start where a character starts, whatever
// stands around the cut. Every token below decodes the same alone as inside a text, so a long text of
// them must give the tokens' results one after another, wherever the pieces are cut.
TEST(PercentDecode, LongTextsDecodeAsTheirTokens) {
  struct Token {
    std::u16string text;
    std::u16string decoded;
  };
  const Token tokens[] = {
      {u"a", u"a"},
      {u"%26", u"&"},
      {u"%C3%BC", u"ü"},
      {u"%2526", u"%26"},
      {u"%u00FC", u"ü"},
      {u"%E2%82%AC", u"€"},
      {u"%F0%9F%98%80", u"\U0001F600"},
      {u"%zz", u""},
      {u"%C3%26", u"\uFFFD&"},
      {u"%E2%82", u"\uFFFD"},
      {u"\U0001F600", u"\U0001F600"},
      {u"\xD800", u"\uFFFD"},
      {u"ü", u"ü"},
      {u"%4 ", u"\u0004"},
      {u"%uD83D%uDE00", u"\uFFFD\uFFFD"},
  };
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    std::u16string text, expected;
    const std::size_t length = 2000 + random() % 20000;
    while (text.size() < length) {
      // Long stretches of one kind put escapes, pairs and plain runs around every possible cut.
      const Token& token = tokens[random() % std::size(tokens)];
      for (unsigned repeat = random() % 3 == 0 ? 1 + random() % 700 : 1; repeat > 0; --repeat) {
        text += token.text;
        expected += token.decoded;
      }
    }
    ASSERT_EQ(PercentDecode(text), expected) << "seed " << seed;
  }
}

TEST(ParseParameterList, FollowsTheDelimitedListRules) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> items;
  };
  const Case cases[] = {
      {u"", {}},
      {u"a=1&b=2=3&c", {u"a=1", u"b=2=3", u"c"}},
      {u"a&&b", {u"a", u"", u"b"}},
      {u"a&", {u"a", u""}},
      {u"&a", {u"", u"a"}},
      {u" a = 1 ", {u" a = 1 "}},
      {u"\"x=a&b\"&y=2", {u"x=a&b", u"y=2"}},
      {u"\"a\"\"b\"", {u"a\"b"}},
      {u"\"a\"tail&z", {u"a", u"tail", u"z"}},
      {u"\"\"&q", {u"", u"q"}},
      {u"\"open&rest=1", {u"open&rest=1"}},
      {u"x=\"q\"", {u"x=\"q\""}},
      {std::u16string(u"a=1\0&b=2", 8), {u"a=1"}},
      {std::u16string(u"a=1&\0b=2", 8), {u"a=1", u""}},
  };
  for (const Case& c : cases) {
    const ParameterList list = ParseParameterList(c.text);
    std::vector<std::u16string> items;
    for (int i = 0; i < list.Count(); ++i) items.push_back(list.Item(i));
    EXPECT_EQ(items, c.items) << U8(c.text);
  }
}

// Delimiters are looked for several characters at a time: one must be found wherever it stands.
TEST(SplitLink, FindsDelimitersAtEveryPosition) {
  for (std::size_t at = 0; at < 24; ++at) {
    for (const char16_t delimiter : {u'/', u'?'}) {
      std::u16string link(24, u'a');
      link[at] = delimiter;
      const std::u16string_view view(link);
      EXPECT_EQ(SplitLink(link), (std::vector<std::u16string_view>{view.substr(0, at), view.substr(at + 1)})) << at;
    }
  }
}

TEST(ParseParameterList, FindsDelimitersAtEveryPosition) {
  for (std::size_t at = 0; at < 24; ++at) {
    std::u16string text(24, u'v');
    text[at] = u'&';
    const ParameterList split = ParseParameterList(text);
    ASSERT_EQ(split.Count(), 2) << at;
    EXPECT_EQ(split.Item(0), text.substr(0, at));
    EXPECT_EQ(split.Item(1), text.substr(at + 1));

    text[at] = u'=';
    const ParameterList named = ParseParameterList(text);
    ASSERT_EQ(named.Count(), 1);
    EXPECT_EQ(named.Name(0), text.substr(0, at)) << at;
    EXPECT_EQ(named.ValueFromIndex(0), text.substr(at + 1));

    text[at] = u'\0';
    const ParameterList cut = ParseParameterList(text);
    ASSERT_EQ(cut.Count(), at == 0 ? 0 : 1) << at;
    if (at > 0) {
      EXPECT_EQ(cut.Item(0), text.substr(0, at));
    }
  }
}

TEST(ParameterList, NameValueAccess) {
  ParameterList list = ParseParameterList(u"a=1&b=2=3&c&A=4&Ä=5&=6");
  ASSERT_EQ(list.Count(), 6);
  EXPECT_EQ(list.Name(1), u"b");
  EXPECT_EQ(list.ValueFromIndex(1), u"2=3");
  EXPECT_EQ(list.Name(2), u"");
  EXPECT_EQ(list.ValueFromIndex(2), u"");
  EXPECT_EQ(list.Value(u"A"), u"1");  // first match, case ignored
  EXPECT_EQ(list.Value(u"ä"), u"5");
  EXPECT_EQ(list.Value(u"c"), u"");  // an item without "=" has no name
  EXPECT_EQ(list.IndexOfName(u"c"), -1);
  EXPECT_EQ(list.IndexOfName(u""), 5);
  EXPECT_EQ(list.IndexOfName(u"missing"), -1);
  list.Delete(0);
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(list.Value(u"a"), u"4");
}

}  // namespace
