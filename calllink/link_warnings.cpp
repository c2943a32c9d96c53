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
  void Add(std::string code, LocalizedText message, LocalizedText fix) {
    warnings_.push_back({std::move(code), std::move(message), std::move(fix)});
  }
  void AddChangingText(std::string code, LocalizedText message, LocalizedText fix) {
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
    // "%uXXXX" takes six characters and "%XX" three. At the end of the text substr cuts the escape
    // short, so its real size, not 6 or 3, moves the index on.
    const bool wide = i + 1 < text.size() && (text[i + 1] == u'u' || text[i + 1] == u'U');
    const std::u16string_view escape = text.substr(i, wide ? 6 : 3);
    // Asks PercentDecode about the escape alone: if nothing comes out, the characters are lost
    // from the value as well.
    if (PercentDecode(escape).empty()) eaten.emplace_back(escape);
    i += escape.size();
  }
  return eaten;
}

std::size_t Replacements(std::u16string_view text) {
  // Counts U+FFFD, which stands in a decoded text where bytes were not UTF-8.
  return std::count(text.begin(), text.end(), u'\uFFFD');
}

std::u16string Joined(const std::vector<std::u16string>& texts) {
  std::u16string joined;
  for (const auto& text : texts) joined += (joined.empty() ? u"" : u", ") + Q(text);
  return joined;
}

// `decoding` names the decoding in the message: "the link's decoding", "the second decoding of NAME".
void CheckDecoding(Collector& out, std::u16string_view encoded, const LocalizedText& decoding,
                   const LocalizedText& fix) {
  const std::vector<std::u16string> eaten = EatenEscapes(encoded);
  if (!eaten.empty())
    out.Add("percent-eaten",
            {decoding.english + u" drops " + Joined(eaten) +
                 u": a \"%\" without two hexadecimal digits after it is dropped with them",
             decoding.german + u" verwirft " + Joined(eaten) +
                 u": ein \"%\" ohne zwei Hexadezimalziffern danach fällt mit ihnen weg"},
            fix);
  if (Replacements(PercentDecode(encoded)) > Replacements(encoded))
    out.Add("percent-changed",
            {decoding.english + u" yields bytes that are not UTF-8; they arrive as U+FFFD",
             decoding.german + u" ergibt Bytes, die kein UTF-8 sind; sie kommen als U+FFFD an"},
            {u"write every non-ASCII character as all of its UTF-8 bytes (" + fix.english + u")",
             u"Schreiben Sie jedes Nicht-ASCII-Zeichen als alle seine UTF-8-Bytes (" + fix.german + u")"});
}

const LocalizedText kLinksDecoding = {u"the link's decoding", u"die Dekodierung des Links"};
const LocalizedText kWritePercent = {u"write \"%\" as %25", u"Schreiben Sie \"%\" als %25"};

// Levenshtein distance: the fewest insertions, deletions and substitutions that turn `a` into `b`.
// A swap of two neighbours counts as two, so "itn" is 2 away from "int".
std::size_t EditDistance(std::u16string_view a, std::u16string_view b) {
  // One row is enough. After round i, row[j] is the distance between the first i characters of `a`
  // and the first j of `b`.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before it is overwritten, because the next column needs it as its diagonal.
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
  // A correct type word is no misspelling, and a word of more than 12 characters is taken for
  // ordinary text before a bracket.
  if (word.size() > 12 || IsTypeWord(word)) return std::nullopt;
  std::u16string_view trimmed = word;
  while (!trimmed.empty() && trimmed.front() == u' ') trimmed.remove_prefix(1);
  while (!trimmed.empty() && trimmed.back() == u' ') trimmed.remove_suffix(1);
  // Known words of more than four characters allow two edits, shorter ones a single edit: "flaot"
  // is 2 from "float" and is recognised, "itn" is 2 from "int" and is not. Comparing the trimmed
  // word finds " int ", whose two spaces would exceed the limit.
  for (std::u16string_view known : kTypeWords)
    if (trimmed == known || (word.size() >= 2 && EditDistance(word, known) <= (known.size() > 4 ? 2u : 1u)))
      return known;
  return std::nullopt;
}

// Type words people expect that the launcher does not know, and what to write instead.
struct ExpectedTypeWord {
  std::u16string_view word;
  std::u16string_view instead;
  std::u16string_view germanInstead;
};
constexpr std::u16string_view kNoBoolean =
    u"there is no boolean type: write int(1) or int(0), or the text the field expects";
constexpr std::u16string_view kNoBooleanGerman =
    u"es gibt keinen Wahrheitswert-Typ: Schreiben Sie int(1) oder int(0) oder den Text, den das Feld erwartet";
constexpr std::u16string_view kNoTypeWord = u"a text needs no type word: write the text itself";
constexpr std::u16string_view kNoTypeWordGerman = u"ein Text braucht kein Typwort: Schreiben Sie den Text selbst";
constexpr ExpectedTypeWord kExpectedTypeWords[] = {
    {u"bool", kNoBoolean, kNoBooleanGerman},
    {u"boolean", kNoBoolean, kNoBooleanGerman},
    {u"integer", u"write int(...)", u"Schreiben Sie int(...)"},
    {u"long", u"write int(...) (32 bits)", u"Schreiben Sie int(...) (32 Bit)"},
    {u"short", u"write int(...)", u"Schreiben Sie int(...)"},
    {u"double", u"write float(...)", u"Schreiben Sie float(...)"},
    {u"real", u"write float(...)", u"Schreiben Sie float(...)"},
    {u"number", u"write int(...) or float(...)", u"Schreiben Sie int(...) oder float(...)"},
    {u"decimal", u"write float(...)", u"Schreiben Sie float(...)"},
    {u"currency", u"write float(...)", u"Schreiben Sie float(...)"},
    {u"string", kNoTypeWord, kNoTypeWordGerman},
    {u"str", kNoTypeWord, kNoTypeWordGerman},
    {u"text", kNoTypeWord, kNoTypeWordGerman},
    {u"time", u"write datetime(yyyy-mm-ddThh:nn:ss); there is no time-only type",
     u"Schreiben Sie datetime(yyyy-mm-ddThh:nn:ss); einen Typ nur für die Uhrzeit gibt es nicht"},
    {u"timestamp", u"write datetime(yyyy-mm-ddThh:nn:ss)", u"Schreiben Sie datetime(yyyy-mm-ddThh:nn:ss)"},
    {u"uuid", u"write guid(0x...) with the identifier's bytes in hexadecimal",
     u"Schreiben Sie guid(0x...) mit den Bytes der ID in Hexadezimalziffern"},
};

const ExpectedTypeWord* ExpectedTypeWordOf(std::u16string_view word) {
  for (const ExpectedTypeWord& expected : kExpectedTypeWords)
    if (word == expected.word) return &expected;
  return nullptr;
}

// A typed value written as type(argument) and nothing else: all of the text is what the type reads.
bool IsWholeTypedValue(std::u16string_view text) {
  const std::size_t open = text.find(u'(');
  // The next parenthesis after the first "(" must be the last character. "int(1)" passes; "int(1)
  // x" does not end in ")", and in "int(1)(2)" the next parenthesis comes too early.
  return open != std::u16string_view::npos && text.size() > open + 1 && text.back() == u')' &&
         text.find_first_of(u"()", open + 1) == text.size() - 1;
}

// The argument of a typed value: after the type word up to the next parenthesis.
std::u16string_view TypedArgument(std::u16string_view text) {
  const std::size_t open = text.find_first_of(u"()");
  // If the text has no parenthesis, npos + 1 wraps to 0 and the whole text is the argument; if the
  // second one is missing, the argument runs to the end.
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
void CheckInvisible(Collector& out, const LocalizedText& what, std::u16string_view text) {
  if (const std::optional<char32_t> c = InvisibleCharacterIn(text))
    out.Add("invisible-character",
            {what.english + u" holds the invisible character <" + CodePointName(*c) +
                 u"> (a bidirectional control, a zero-width character, a no-break space or a soft hyphen)",
             what.german + u" enthält das unsichtbare Zeichen <" + CodePointName(*c) +
                 u"> (ein Steuerzeichen der Schreibrichtung, ein Zeichen ohne Breite, ein geschütztes Leerzeichen "
                 u"oder ein weicher Trennstrich)"},
            {u"retype the name; explain shows such characters as <U+....>",
             u"Tippen Sie den Namen neu; explain zeigt solche Zeichen als <U+....>"});
}

void CheckItems(Collector& out, const std::u16string& parameterText, bool isNew) {
  const LocalizedText fix =
      isNew ? LocalizedText{u"inside a value write \"&\" as %2526, since a new link decodes values twice "
                            u"(calllink build does this)",
                            u"Schreiben Sie \"&\" in einem Wert als %2526, denn ein new-Link dekodiert Werte zweimal "
                            u"(calllink build tut das)"}
            : LocalizedText{u"a view value with \"&\" must be a quoted item, %22NAME=a%26b%22 "
                            u"(calllink build does this)",
                            u"ein view-Wert mit \"&\" muss ein Eintrag in Anführungszeichen sein, %22NAME=a%26b%22 "
                            u"(calllink build tut das)"};
  const ParameterList items = ParseParameterList(parameterText);
  for (int i = 0; i < items.Count(); ++i) {
    const std::u16string& item = items.Item(i);
    const std::u16string name = Q(items.NameView(i));
    CheckInvisible(out, {u"the name " + name, u"der Name " + name}, items.NameView(i));
    const std::u16string number = Utf8ToUtf16(std::to_string(i + 1));
    if (item.empty())
      out.Add("empty-item",
              {u"item " + number + u" is empty (\"&&\" or a trailing \"&\"): it becomes a field with an empty name",
               u"Eintrag " + number + u" ist leer (\"&&\" oder ein \"&\" am Ende): er wird ein Feld mit leerem Namen"},
              {u"drop the extra \"&\"", u"Entfernen Sie das überzählige \"&\""});
    else if (item.find(u'=') == std::u16string::npos)
      out.Add("item-without-equals",
              {u"the item " + Q(item) +
                   u" has no \"=\": it arrives as an empty name with an empty value, most "
                   u"likely the rest of a value cut at a single-encoded \"&\"",
               u"der Eintrag " + Q(item) +
                   u" hat kein \"=\": er kommt als leerer Name mit leerem Wert an, höchstwahrscheinlich der Rest "
                   u"eines Werts, der an einem nur einfach kodierten \"&\" abgeschnitten wurde"},
              fix);
    else if (items.Name(i).empty())
      out.Add("empty-name",
              {u"the item " + Q(item) +
                   u" has an empty name, most likely the rest of a value cut at a "
                   u"single-encoded \"&\"",
               u"der Eintrag " + Q(item) +
                   u" hat einen leeren Namen, höchstwahrscheinlich der Rest eines Werts, der an einem nur einfach "
                   u"kodierten \"&\" abgeschnitten wurde"},
              fix);
  }
}

void CheckPlus(Collector& out, std::u16string_view decoded) {
  if (decoded.find(u'+') != std::u16string_view::npos)
    out.Add("plus",
            {u"\"+\" stays a plus sign; it does not stand for a space",
             u"\"+\" bleibt ein Pluszeichen; es steht nicht für ein Leerzeichen"},
            {u"write a space as %20", u"Schreiben Sie ein Leerzeichen als %20"});
}

void CheckNewItems(Collector& out, const Explanation& e) {
  const NewRecordContent& content = e.newRecord->content;
  std::map<std::u16string, int> seen;
  int links = 0;
  bool endGiven = false;
  for (const NewRecordItem& item : content.items) {
    if (item.use == Use::kLine) continue;
    const std::u16string name(item.name);
    CheckDecoding(out, item.written, {u"the second decoding of " + name, u"die zweite Dekodierung von " + name},
                  {u"a new link decodes values twice: write \"%\" as %2525 and ü as %25C3%25BC "
                   u"(calllink build does this)",
                   u"ein new-Link dekodiert Werte zweimal: Schreiben Sie \"%\" als %2525 und ü als %25C3%25BC "
                   u"(calllink build tut das)"});
    if (item.use == Use::kLink) {
      ++links;
      continue;
    }
    if (++seen[AsciiLower(item.name)] == 2)
      out.Add("field-twice",
              {name + u" is given more than once: the field keeps its first place and the last value",
               name + u" ist mehr als einmal angegeben: das Feld behält seine erste Stelle und den letzten Wert"},
              {u"give each field once", u"Geben Sie jedes Feld nur einmal an"});
    if (EqualsIgnoringAsciiCase(item.name, u"END_DT")) endGiven = true;
    if (const auto word = TypeWordOf(item.text)) {
      const std::u16string type(*word);
      if (IsTypeWord(*word) && !IsWholeTypedValue(item.text))
        out.AddChangingText("typed-not-as-written",
                            {Q(item.text) + u" reads as a typed value: " + name + u" gets the " + type +
                                 u" in the first parentheses only, and the rest of the text is dropped",
                             Q(item.text) + u" wird als typisierter Wert gelesen: " + name + u" erhält nur den " +
                                 type + u"-Wert in den ersten Klammern, der Rest des Texts fällt weg"},
                            {u"write the typed value alone, " + type +
                                 u"(...), or, for a text, keep it from "
                                 u"beginning with a type word and \"(\" (a text of that form cannot travel)",
                             u"Schreiben Sie den typisierten Wert allein, " + type +
                                 u"(...), oder lassen Sie einen Text nicht mit einem Typwort und \"(\" beginnen "
                                 u"(ein Text dieser Form kann nicht übertragen werden)"});
      constexpr std::u16string_view kTypeWordList = u"date, datetime, int, float, guid";
      if (const ExpectedTypeWord* expected = ExpectedTypeWordOf(*word))
        out.Add(
            "unknown-type-word",
            {Q(item.text) + u" arrives as the text " + Q(item.text) + u": the launcher knows no type " + Q(*word),
             Q(item.text) + u" kommt als der Text " + Q(item.text) + u" an: der Launcher kennt keinen Typ " + Q(*word)},
            {std::u16string(expected->instead) + u"; the type words are " + std::u16string(kTypeWordList),
             std::u16string(expected->germanInstead) + u"; die Typwörter sind " + std::u16string(kTypeWordList)});
      else if (const auto meant = MeantTypeWord(*word))
        out.Add("misspelt-type",
                {Q(item.text) + u" is no typed value: the type word " + Q(*word) + u" is unknown, so " + name +
                     u" gets the text",
                 Q(item.text) + u" ist kein typisierter Wert: das Typwort " + Q(*word) + u" ist unbekannt, also " +
                     u"erhält " + name + u" den Text"},
                {u"write " + std::u16string(*meant) + u"(...); the type words are " + std::u16string(kTypeWordList),
                 u"Schreiben Sie " + std::u16string(*meant) + u"(...); die Typwörter sind " +
                     std::u16string(kTypeWordList)});
      if (*word == u"float") {
        const std::u16string_view argument = TypedArgument(item.text);
        if (argument.find_first_of(u".,") != std::u16string_view::npos)
          out.Add("float-locale",
                  {Q(item.text) + u": the decimal separator is the one of the locale of whoever "
                                  u"clicks the link, so it fails (or reads otherwise) elsewhere",
                   Q(item.text) +
                       u": das Dezimaltrennzeichen ist das der Ländereinstellung dessen, der auf den Link klickt, "
                       u"anderswo schlägt der Wert also fehl (oder wird anders gelesen)"},
                  {u"write the number without a separator, with an exponent: float(15E-1) for 1.5",
                   u"Schreiben Sie die Zahl ohne Trennzeichen, mit einem Exponenten: float(15E-1) für 1,5"});
      }
    }
  }
  if (links > 1)
    out.Add("link-twice", {u"only the last Link item takes effect", u"nur der letzte Link-Eintrag wirkt"},
            {u"give one Link item with a comma list: Link=a,b",
             u"Geben Sie einen Link-Eintrag mit einer Liste mit Kommas an: Link=a,b"});
  if (links > 0 && e.newRecord->emailForm)
    out.Add("link-dropped", {u"the e-mail form drops Link items", u"das E-Mail-Formular verwirft Link-Einträge"},
            {u"leave them out, or link after saving the e-mail",
             u"Lassen Sie sie weg, oder verknüpfen Sie nach dem Speichern der E-Mail"});
  if (content.startsNow && endGiven)
    out.Add("end-without-start",
            {u"END_DT without START_DT on APPOINTMENT: both become the current time, so the "
             u"given END_DT is overwritten",
             u"END_DT ohne START_DT bei APPOINTMENT: beide werden die aktuelle Zeit, das angegebene END_DT wird "
             u"also überschrieben"},
            {u"give START_DT too", u"Geben Sie auch START_DT an"});
}

// What every link of a table and a parameter segment can get wrong.
void CheckTableAndParameterSegment(Collector& out, const Explanation& e) {
  CheckInvisible(out, {u"the table " + Q(e.table), u"die Tabelle " + Q(e.table)}, e.table);
  if (e.table.find(u'%') != std::u16string::npos)
    out.Add("table-percent",
            {u"the table segment is never decoded: " + Q(e.table) + u" is used as written",
             u"der Tabellenabschnitt wird nie dekodiert: " + Q(e.table) + u" wird so verwendet, wie es dasteht"},
            {u"write the table name as it is", u"Schreiben Sie den Tabellennamen, wie er ist"});
  if (e.segments.size() > 5) {
    std::u16string ignored;
    for (std::size_t i = 5; i < e.segments.size(); ++i) ignored += u"/" + e.segments[i];
    out.Add("ignored-segments",
            {u"everything after the parameter segment is ignored: " + Q(ignored),
             u"alles nach dem Parameterabschnitt wird ignoriert: " + Q(ignored)},
            {u"inside a value write \"/\" as %2F and \"?\" as %3F",
             u"Schreiben Sie in einem Wert \"/\" als %2F und \"?\" als %3F"});
  }
  if (e.segments.size() >= 5) CheckDecoding(out, e.segments[4], kLinksDecoding, kWritePercent);
}

void CheckQuotes(Collector& out, std::u16string_view condition) {
  if (std::count(condition.begin(), condition.end(), u'\'') % 2 != 0)
    out.Add("unbalanced-quotes",
            {u"the condition holds an odd number of \"'\": a quote inside a text is most likely not doubled, and "
             u"the CRM answers a syntax error",
             u"die Bedingung enthält eine ungerade Zahl von \"'\": ein Hochkomma in einem Text ist "
             u"höchstwahrscheinlich nicht verdoppelt, und das CRM antwortet mit einem Syntaxfehler"},
            {u"write a quote inside a text twice, as SQL does: NAME = 'O''Neil'",
             u"Schreiben Sie ein Hochkomma in einem Text doppelt, wie SQL es verlangt: NAME = 'O''Neil'"});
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
      out.Add("empty-filter",
              {u"edit without a filter: the lookup's condition is empty and the CRM rejects it",
               u"edit ohne Filter: die Bedingung der Suche ist leer, und das CRM lehnt sie ab"},
              {u"give a record identifier (0x...) or a filter, e.g. NAME='M%C3%BCller'",
               u"Geben Sie eine Datensatz-ID (0x...) oder einen Filter an, z. B. NAME='M%C3%BCller'"});
    CheckQuotes(out, e.parameterText);
    if (e.parameterText.find(u'&') != std::u16string::npos)
      out.Add("filter-ampersand",
              {u"when several records match, the list component gets the filter cut at \"&\"",
               u"wenn mehrere Datensätze passen, erhält die Listenkomponente den Filter an \"&\" abgeschnitten"},
              {u"where \"&\" is part of a text, match it with the one-character wildcard: NAME LIKE "
               u"'M%C3%BCller%20_%20S%C3%B6hne' for 'Müller & Söhne'; where it joins conditions, write AND",
               u"wo \"&\" zu einem Text gehört, treffen Sie es mit dem Platzhalter für ein Zeichen: NAME LIKE "
               u"'M%C3%BCller%20_%20S%C3%B6hne' für 'Müller & Söhne'; wo es Bedingungen verbindet, schreiben Sie "
               u"AND"});
  }
}

void CheckList(Collector& out, const Explanation& e) {
  CheckTableAndParameterSegment(out, e);
  CheckQuotes(out, e.parameterText);
  // The list component gets the condition as an item of a name=value list.
  if (e.parameterText.find(u'&') != std::u16string::npos)
    out.AddChangingText("filter-ampersand",
                        {u"the list component gets the condition cut at \"&\"",
                         u"die Listenkomponente erhält die Bedingung an \"&\" abgeschnitten"},
                        {u"write the condition without \"&\"", u"Schreiben Sie die Bedingung ohne \"&\""});
}

void CheckNavigator(Collector& out, const Explanation& e) {
  const NavigatorExplanation& nav = *e.navigator;
  const std::size_t used = nav.byIdentifier ? 4 : e.segments.size();
  if (e.segments.size() > used) {
    std::u16string ignored;
    for (std::size_t i = used; i < e.segments.size(); ++i) ignored += u"/" + e.segments[i];
    out.Add("ignored-segments",
            {u"a view identifier ends the link: " + Q(ignored) + u" is ignored",
             u"eine Ansicht-ID beendet den Link: " + Q(ignored) + u" wird ignoriert"},
            {u"name the view either by its identifier or by the navigator's path",
             u"Nennen Sie die Ansicht entweder mit ihrer ID oder mit dem Pfad des Navigators"});
  }
  for (std::size_t i = 3; i < used; ++i) {
    CheckDecoding(out, e.segments[i], kLinksDecoding, kWritePercent);
    CheckPlus(out, e.navigatorPath[i - 3]);
  }
  for (const NavigatorLevel& level : nav.levels)
    if (level.keyword.empty())
      out.Add("empty-keyword",
              {u"the keyword of level " + Utf8ToUtf16(std::to_string(level.level)) +
                   u" is empty (a link ending in \"/\"?): no view has it",
               u"das Schlüsselwort der Ebene " + Utf8ToUtf16(std::to_string(level.level)) +
                   u" ist leer (ein Link, der auf \"/\" endet?): keine Ansicht hat es"},
              {u"drop the trailing \"/\"", u"Entfernen Sie das \"/\" am Ende"});
}

}  // namespace

std::vector<Warning> FindWarnings(const Explanation& e) {
  Collector out;
  if (!e.segments.empty()) {
    const std::u16string& scheme = e.segments[0];
    if (scheme.size() == 2 && scheme[1] == u':' && AsciiToLower(scheme[0]) >= u'a' && AsciiToLower(scheme[0]) <= u'z')
      out.Add("one-letter-scheme",
              {u"the scheme " + Q(scheme) +
                   u" has one letter: the Windows shell takes it for a "
                   u"drive letter, so a click never reaches the launcher",
               u"das Schema " + Q(scheme) +
                   u" hat einen Buchstaben: die Windows-Shell hält es für einen Laufwerksbuchstaben, ein Klick "
                   u"erreicht den Launcher also nie"},
              {u"use a scheme of two letters or more, e.g. tarnvik:",
               u"Verwenden Sie ein Schema aus zwei oder mehr Buchstaben, z. B. tarnvik:"});
  }
  if (e.route == Route::kRecord) CheckRecordCommand(out, e);
  if (e.route == Route::kNavigator) CheckNavigator(out, e);
  if (e.route == Route::kList) CheckList(out, e);
  return out.Take();
}

}  // namespace calllink
