#include "calllink/link_warnings.h"

#include <algorithm>
#include <map>

#include "base/display_text.h"
#include "base/link_format.h"
#include "base/text.h"
#include "values/typed_values.h"

namespace calllink {
namespace {

using Use = NewRecordItem::Use;

std::u16string Q(std::u16string_view text) {
  return u"\"" + std::u16string(text) + u"\"";
}

class Collector {
 public:
  void Add(std::string code, std::u16string message, std::u16string fix) {
    warnings_.push_back({std::move(code), std::move(message), std::move(fix)});
  }
  void AddChangingText(std::string code, std::u16string message, std::u16string fix) {
    warnings_.push_back({std::move(code), std::move(message), std::move(fix), true});
  }
  std::vector<Warning> Take() { return std::move(warnings_); }

 private:
  std::vector<Warning> warnings_;
};

// The escapes of `text` that PercentDecode drops, characters and all; walked as PercentDecode walks.
std::vector<std::u16string> EatenEscapes(std::u16string_view text) {
  std::vector<std::u16string> eaten;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != u'%') {
      ++i;
      continue;
    }
    const bool wide = i + 1 < text.size() && (text[i + 1] == u'u' || text[i + 1] == u'U');
    const std::u16string_view escape = text.substr(i, wide ? 6 : 3);
    if (PercentDecode(escape).empty()) eaten.emplace_back(escape);
    i += escape.size();
  }
  return eaten;
}

std::size_t Replacements(std::u16string_view text) {
  return std::count(text.begin(), text.end(), u'\uFFFD');
}

std::u16string Joined(const std::vector<std::u16string>& texts) {
  std::u16string joined;
  for (const auto& text : texts) joined += (joined.empty() ? u"" : u", ") + Q(text);
  return joined;
}

// `decoding` names the decoding in the message: "the link's decoding", "the second decoding of NAME".
void CheckDecoding(Collector& out, std::u16string_view encoded, std::u16string_view decoding, std::u16string_view fix) {
  const std::vector<std::u16string> eaten = EatenEscapes(encoded);
  if (!eaten.empty())
    out.Add("percent-eaten",
            std::u16string(decoding) + u" drops " + Joined(eaten) +
                u": a \"%\" without two hexadecimal digits after it is dropped with them",
            std::u16string(fix));
  if (Replacements(PercentDecode(encoded)) > Replacements(encoded))
    out.Add("percent-changed", std::u16string(decoding) + u" yields bytes that are not UTF-8; they arrive as U+FFFD",
            u"write every non-ASCII character as all of its UTF-8 bytes (" + std::u16string(fix) + u")");
}

std::size_t EditDistance(std::u16string_view a, std::u16string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

bool IsTypeWord(std::u16string_view word) {
  return std::find(std::begin(kTypeWords), std::end(kTypeWords), word) != std::end(kTypeWords);
}

// A type word the writer most likely meant but TypedParamValue does not know.
std::optional<std::u16string_view> MeantTypeWord(std::u16string_view word) {
  if (word.size() > 12 || IsTypeWord(word)) return std::nullopt;
  std::u16string_view trimmed = word;
  while (!trimmed.empty() && trimmed.front() == u' ') trimmed.remove_prefix(1);
  while (!trimmed.empty() && trimmed.back() == u' ') trimmed.remove_suffix(1);
  for (std::u16string_view known : kTypeWords)
    if (trimmed == known || (word.size() >= 2 && EditDistance(word, known) <= (known.size() > 4 ? 2u : 1u)))
      return known;
  return std::nullopt;
}

// Type words people expect that the launcher does not know, and what to write instead.
struct ExpectedTypeWord {
  std::u16string_view word;
  std::u16string_view instead;
};
constexpr ExpectedTypeWord kExpectedTypeWords[] = {
    {u"bool", u"there is no boolean type: write int(1) or int(0), or the text the field expects"},
    {u"boolean", u"there is no boolean type: write int(1) or int(0), or the text the field expects"},
    {u"integer", u"write int(...)"},
    {u"long", u"write int(...) (32 bits)"},
    {u"short", u"write int(...)"},
    {u"double", u"write float(...)"},
    {u"real", u"write float(...)"},
    {u"number", u"write int(...) or float(...)"},
    {u"decimal", u"write float(...)"},
    {u"currency", u"write float(...)"},
    {u"string", u"a text needs no type word: write the text itself"},
    {u"str", u"a text needs no type word: write the text itself"},
    {u"text", u"a text needs no type word: write the text itself"},
    {u"time", u"write datetime(yyyy-mm-ddThh:nn:ss); there is no time-only type"},
    {u"timestamp", u"write datetime(yyyy-mm-ddThh:nn:ss)"},
    {u"uuid", u"write guid(0x...) with the identifier's bytes in hexadecimal"},
};

std::optional<std::u16string_view> InsteadOfExpectedTypeWord(std::u16string_view word) {
  for (const ExpectedTypeWord& expected : kExpectedTypeWords)
    if (word == expected.word) return expected.instead;
  return std::nullopt;
}

// A typed value written as type(argument) and nothing else: all of the text is what the type reads.
bool IsWholeTypedValue(std::u16string_view text) {
  const std::size_t open = text.find(u'(');
  return open != std::u16string_view::npos && text.size() > open + 1 && text.back() == u')' &&
         text.find_first_of(u"()", open + 1) == text.size() - 1;
}

// The argument of a typed value: after the type word up to the next parenthesis.
std::u16string_view TypedArgument(std::u16string_view text) {
  const std::size_t open = text.find_first_of(u"()");
  const std::u16string_view rest = text.substr(open + 1);
  return rest.substr(0, rest.find_first_of(u"()"));
}

std::optional<char32_t> InvisibleCharacterIn(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      c = CodePointOf(text[i], text[i + 1]);
      ++i;
    }
    if (IsInvisibleCodePoint(c)) return c;
  }
  return std::nullopt;
}

// A table or a field name with a character nobody sees: it matches no table or field of the CRM, and
// the link looks right to whoever checks it.
void CheckInvisible(Collector& out, std::u16string_view what, std::u16string_view text) {
  if (const std::optional<char32_t> c = InvisibleCharacterIn(text))
    out.Add("invisible-character",
            std::u16string(what) + u" holds the invisible character <" + CodePointName(*c) +
                u"> (a bidirectional control, a zero-width character, a no-break space or a soft hyphen)",
            u"retype the name; explain shows such characters as <U+....>");
}

void CheckItems(Collector& out, const std::u16string& parameterText, bool isNew) {
  const std::u16string fix = isNew ? u"inside a value write \"&\" as %2526, since a new link decodes values twice "
                                     u"(calllink build does this)"
                                   : u"a view value with \"&\" must be a quoted item, %22NAME=a%26b%22 "
                                     u"(calllink build does this)";
  const ParameterList items = ParseParameterList(parameterText);
  for (int i = 0; i < items.Count(); ++i) {
    const std::u16string& item = items.Item(i);
    CheckInvisible(out, u"the name " + Q(items.NameView(i)), items.NameView(i));
    if (item.empty())
      out.Add("empty-item",
              u"item " + Utf8ToUtf16(std::to_string(i + 1)) +
                  u" is empty (\"&&\" or a trailing \"&\"): it becomes a field with an empty name",
              u"drop the extra \"&\"");
    else if (item.find(u'=') == std::u16string::npos)
      out.Add("item-without-equals",
              u"the item " + Q(item) +
                  u" has no \"=\": it arrives as an empty name with an empty value, most "
                  u"likely the rest of a value cut at a single-encoded \"&\"",
              fix);
    else if (items.Name(i).empty())
      out.Add("empty-name",
              u"the item " + Q(item) +
                  u" has an empty name, most likely the rest of a value cut at a "
                  u"single-encoded \"&\"",
              fix);
  }
}

void CheckPlus(Collector& out, std::u16string_view decoded) {
  if (decoded.find(u'+') != std::u16string_view::npos)
    out.Add("plus", u"\"+\" stays a plus sign; it does not stand for a space", u"write a space as %20");
}

void CheckNewItems(Collector& out, const Explanation& e) {
  const NewRecordContent& content = e.newRecord->content;
  std::map<std::u16string, int> seen;
  int links = 0;
  bool endGiven = false;
  for (const NewRecordItem& item : content.items) {
    if (item.use == Use::kLine) continue;
    const std::u16string name(item.name);
    CheckDecoding(out, item.written, u"the second decoding of " + name,
                  u"a new link decodes values twice: write \"%\" as %2525 and ü as %25C3%25BC "
                  u"(calllink build does this)");
    if (item.use == Use::kLink) {
      ++links;
      continue;
    }
    if (++seen[AsciiLower(item.name)] == 2)
      out.Add("field-twice", name + u" is given more than once: the field keeps its first place and the last value",
              u"give each field once");
    if (EqualsIgnoringAsciiCase(item.name, u"END_DT")) endGiven = true;
    if (const auto word = TypeWordOf(item.text)) {
      if (IsTypeWord(*word) && !IsWholeTypedValue(item.text))
        out.AddChangingText("typed-not-as-written",
                            Q(item.text) + u" reads as a typed value: " + name + u" gets the " + *word +
                                u" in the first parentheses only, and the rest of the text is dropped",
                            u"write the typed value alone, " + *word +
                                u"(...), or, for a text, keep it from "
                                u"beginning with a type word and \"(\" (a text of that form cannot travel)");
      if (const auto instead = InsteadOfExpectedTypeWord(*word))
        out.Add("unknown-type-word",
                Q(item.text) + u" arrives as the text " + Q(item.text) + u": the launcher knows no type " + Q(*word),
                std::u16string(*instead) + u"; the type words are date, datetime, int, float, guid");
      else if (const auto meant = MeantTypeWord(*word))
        out.Add("misspelt-type",
                Q(item.text) + u" is no typed value: the type word " + Q(*word) + u" is unknown, so " + name +
                    u" gets the text",
                u"write " + std::u16string(*meant) + u"(...); the type words are date, datetime, int, float, guid");
      if (*word == u"float") {
        const std::u16string_view argument = TypedArgument(item.text);
        if (argument.find_first_of(u".,") != std::u16string_view::npos)
          out.Add("float-locale",
                  Q(item.text) +
                      u": the decimal separator is the one of the locale of whoever "
                      u"clicks the link, so it fails (or reads otherwise) elsewhere",
                  u"write the number without a separator, with an exponent: float(15E-1) for 1.5");
      }
    }
  }
  if (links > 1)
    out.Add("link-twice", u"only the last Link item takes effect", u"give one Link item with a comma list: Link=a,b");
  if (links > 0 && e.newRecord->emailForm)
    out.Add("link-dropped", u"the e-mail form drops Link items", u"leave them out, or link after saving the e-mail");
  if (content.startsNow && endGiven)
    out.Add("end-without-start",
            u"END_DT without START_DT on APPOINTMENT: both become the current time, so the "
            u"given END_DT is overwritten",
            u"give START_DT too");
}

// What every link of a table and a parameter segment can get wrong.
void CheckTableAndParameterSegment(Collector& out, const Explanation& e) {
  CheckInvisible(out, u"the table " + Q(e.table), e.table);
  if (e.table.find(u'%') != std::u16string::npos)
    out.Add("table-percent", u"the table segment is never decoded: " + Q(e.table) + u" is used as written",
            u"write the table name as it is");
  if (e.segments.size() > 5) {
    std::u16string ignored;
    for (std::size_t i = 5; i < e.segments.size(); ++i) ignored += u"/" + e.segments[i];
    out.Add("ignored-segments", u"everything after the parameter segment is ignored: " + Q(ignored),
            u"inside a value write \"/\" as %2F and \"?\" as %3F");
  }
  if (e.segments.size() >= 5) CheckDecoding(out, e.segments[4], u"the link's decoding", u"write \"%\" as %25");
}

void CheckQuotes(Collector& out, std::u16string_view condition) {
  if (std::count(condition.begin(), condition.end(), u'\'') % 2 != 0)
    out.Add("unbalanced-quotes",
            u"the condition holds an odd number of \"'\": a quote inside a text is most likely not doubled, and "
            u"the CRM answers a syntax error",
            u"write a quote inside a text twice, as SQL does: NAME = 'O''Neil'");
}

void CheckRecordCommand(Collector& out, const Explanation& e) {
  CheckTableAndParameterSegment(out, e);
  const bool isNew = e.linkCommand == LinkCommand::kNew;
  if (isNew || e.linkCommand == LinkCommand::kView) {
    CheckItems(out, e.parameterText, isNew);
    CheckPlus(out, e.parameterText);
  }
  if (e.newRecord) CheckNewItems(out, e);
  if (e.edit && !e.edit->byIdentifier) {
    if (e.parameterText.empty())
      out.Add("empty-filter", u"edit without a filter: the lookup's condition is empty and the CRM rejects it",
              u"give a record identifier (0x...) or a filter, e.g. NAME='M%C3%BCller'");
    CheckQuotes(out, e.parameterText);
    if (e.parameterText.find(u'&') != std::u16string::npos)
      out.Add("filter-ampersand", u"when several records match, the list component gets the filter cut at \"&\"",
              u"where \"&\" is part of a text, match it with the one-character wildcard: NAME LIKE "
              u"'M%C3%BCller%20_%20S%C3%B6hne' for 'Müller & Söhne'; where it joins conditions, write AND");
  }
}

void CheckList(Collector& out, const Explanation& e) {
  CheckTableAndParameterSegment(out, e);
  CheckQuotes(out, e.parameterText);
  // The list component gets the condition as an item of a name=value list.
  if (e.parameterText.find(u'&') != std::u16string::npos)
    out.AddChangingText("filter-ampersand", u"the list component gets the condition cut at \"&\"",
                        u"write the condition without \"&\"");
}

void CheckNavigator(Collector& out, const Explanation& e) {
  const NavigatorExplanation& nav = *e.navigator;
  const std::size_t used = nav.byIdentifier ? 4 : e.segments.size();
  if (e.segments.size() > used) {
    std::u16string ignored;
    for (std::size_t i = used; i < e.segments.size(); ++i) ignored += u"/" + e.segments[i];
    out.Add("ignored-segments", u"a view identifier ends the link: " + Q(ignored) + u" is ignored",
            u"name the view either by its identifier or by the navigator's path");
  }
  for (std::size_t i = 3; i < used; ++i) {
    CheckDecoding(out, e.segments[i], u"the link's decoding", u"write \"%\" as %25");
    CheckPlus(out, e.navigatorPath[i - 3]);
  }
  for (const NavigatorLevel& level : nav.levels)
    if (level.keyword.empty())
      out.Add("empty-keyword",
              u"the keyword of level " + Utf8ToUtf16(std::to_string(level.level)) +
                  u" is empty (a link ending in \"/\"?): no view has it",
              u"drop the trailing \"/\"");
}

}  // namespace

std::vector<Warning> FindWarnings(const Explanation& e) {
  Collector out;
  if (!e.segments.empty()) {
    const std::u16string& scheme = e.segments[0];
    if (scheme.size() == 2 && scheme[1] == u':' && AsciiToLower(scheme[0]) >= u'a' && AsciiToLower(scheme[0]) <= u'z')
      out.Add("one-letter-scheme",
              u"the scheme " + Q(scheme) +
                  u" has one letter: the Windows shell takes it for a "
                  u"drive letter, so a click never reaches the launcher",
              u"use a scheme of two letters or more, e.g. tarnvik:");
  }
  if (e.route == Route::kRecord) CheckRecordCommand(out, e);
  if (e.route == Route::kNavigator) CheckNavigator(out, e);
  if (e.route == Route::kList) CheckList(out, e);
  return out.Take();
}

}  // namespace calllink
