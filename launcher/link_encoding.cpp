/*
 * Writes each kind of link from plain texts, or refuses with an ELinkEncodingError at the first
 * text the format cannot carry. Each builder checks a text before it encodes it, so the messages
 * quote what the caller gave. The new and view links pass their items through ParameterSegment,
 * which quotes and then percent-encodes them; edit, list and navigator links encode whole texts as
 * path segments. How often a text is encoded must match how often its command decodes it, which is
 * why the new link treats its values differently from the view link.
 */
#include "launcher/link_encoding.h"

#include "base/error.h"
#include "base/hex.h"
#include "base/link_format.h"
#include "base/text.h"
#include "crm/sql_text.h"
#include "crm/statements.h"
#include "launcher/call_link.h"

namespace {

std::u16string Quoted(std::u16string_view text) {
  std::u16string quoted = u"\"";
  return quoted.append(text).append(u"\"");
}

// A part of a link and a reason, in English and in German.
struct Words {
  std::u16string english, german;
};

// Both languages are joined in the same way, the part and then the reason. As it never returns,
// the checks below can stand one after another without an else.
[[noreturn]] void Refuse(const Words& what, const Words& why) {
  throw ELinkEncodingError(what.english + u": " + why.english, what.german + u": " + why.german);
}

const Words kNulEndsTheList = {u"a NUL character ends the parameter list",
                               u"ein NUL-Zeichen beendet die Parameterliste"};
const Words kStatementToNul = {u"the CRM reads the statement only up to a NUL character",
                               u"das CRM liest die Abfrage nur bis zu einem NUL-Zeichen"};
const Words kComponentLines = {u"the component's parameter text is made of lines",
                               u"der Parametertext der Komponente besteht aus Zeilen"};

bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool IsAsciiDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// The characters that divide a link or a parameter list are absent from this set, among them "/",
// "?", "#", "&", "%" and the double quote, so in an encoded text they can only appear as %XX.
bool KeptAsIs(char16_t c) {
  return IsAsciiLetter(c) || IsAsciiDigit(c) ||
         std::u16string_view(u"-._~()!*',:;=@$").find(c) != std::u16string_view::npos;
}

// A high surrogate directly followed by a low one is a pair, and both are stepped over. Any other
// surrogate is alone: a high one at the end of the text or before an ordinary character, or a low
// one with no high one before it.
bool HasLoneSurrogate(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      ++i;
    } else if (IsSurrogate(c)) {
      return true;
    }
  }
  return false;
}

bool HasLineBreak(std::u16string_view text) {
  return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}
bool HasNul(std::u16string_view text) {
  return text.find(u'\0') != std::u16string_view::npos;
}

// Every text a link carries is UTF-8 underneath; a lone surrogate has no UTF-8 form.
void CheckText(const Words& what, std::u16string_view text) {
  if (HasLoneSurrogate(text))
    Refuse(what, {u"it holds a lone UTF-16 surrogate, which has no UTF-8 form",
                  u"enthält ein einzelnes UTF-16-Ersatzzeichen, das keine UTF-8-Form hat"});
}

Words Named(std::u16string_view english, std::u16string_view german, std::u16string_view name) {
  return {std::u16string(english) + u" " + Quoted(name), std::u16string(german) + u" " + Quoted(name)};
}

void CheckScheme(std::u16string_view scheme) {
  const Words what = Named(u"scheme", u"Schema", scheme);
  // The emptiness test comes first because scheme[0] needs a character to read.
  if (scheme.empty() || !IsAsciiLetter(scheme[0]))
    Refuse(what, {u"it must begin with a letter", u"es muss mit einem Buchstaben beginnen"});
  for (char16_t c : scheme)
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != u'+' && c != u'-' && c != u'.')
      Refuse(what, {u"only letters, digits, \"+\", \"-\" and \".\" are allowed",
                    u"nur Buchstaben, Ziffern, \"+\", \"-\" und \".\" sind erlaubt"});
  // Tested last, so a lone digit such as "1" is refused for how it begins and only a single letter
  // gets this reason.
  if (scheme.size() == 1)
    Refuse(what, {u"Windows takes a one-letter scheme for a drive letter, so a click never reaches the launcher",
                  u"Windows hält ein Schema aus einem Buchstaben für einen Laufwerksbuchstaben, ein Klick erreicht den "
                  u"Launcher also nie"});
}

// The table segment is never decoded: it goes into the link exactly as written.
void CheckTable(std::u16string_view table) {
  const Words what = Named(u"table", u"Tabelle", table);
  if (table.empty()) Refuse({u"table", u"Tabelle"}, {u"it is empty", u"sie ist leer"});
  // These tests also cover what other texts need checks of their own for: NUL, CR and LF fall
  // under c <= 32, and surrogates under c >= 0x80. The table therefore needs no CheckText, HasNul
  // or HasLineBreak.
  for (char16_t c : table) {
    if (c == u'/' || c == u'?')
      Refuse(what, {u"\"/\" and \"?\" end the table segment, which is never decoded",
                    u"\"/\" und \"?\" beenden den Tabellenabschnitt, der nie dekodiert wird"});
    if (c == u'%')
      Refuse(what, {u"the table segment is never decoded, so \"%\" cannot be written",
                    u"der Tabellenabschnitt wird nie dekodiert, \"%\" lässt sich darin also nicht schreiben"});
    if (c <= 32 || c == 0x7F)
      Refuse(what, {u"spaces and control characters cannot be written undecoded",
                    u"Leerzeichen und Steuerzeichen lassen sich nicht undekodiert schreiben"});
    if (c == u'#' || c == u'"')
      Refuse(what, {u"\"#\" and '\"' are not carried undecoded by browsers and shells",
                    u"\"#\" und '\"' geben Browser und Shells nicht undekodiert weiter"});
    if (c >= 0x80)
      Refuse(what, {u"browsers and mail programs percent-encode non-ASCII characters, and the table "
                    u"segment is never decoded",
                    u"Browser und Mailprogramme schreiben Nicht-ASCII-Zeichen als %XX, und der Tabellenabschnitt "
                    u"wird nie dekodiert"});
  }
}

// The link up to and including the table, without a separator after it: the caller adds "?" before
// items or "/" before a condition, or returns the prefix alone when there are no items.
std::u16string Prefix(std::u16string_view scheme, std::u16string_view command, std::u16string_view table) {
  CheckScheme(scheme);
  CheckTable(table);
  std::u16string link(scheme);
  return link.append(u"://").append(command).append(u"/").append(table);
}

// The parameter list's rule 3: an item in double quotes keeps its "&"; a quote inside is doubled.
std::u16string AsListItem(std::u16string_view item) {
  // Only a quote at the very start would be read as opening a quoted item, so one further in needs
  // no change unless the item is quoted for its "&". Thus A=x&y becomes "A=x&y" in quotes, an item
  // that is a quote and then a becomes three quotes, a and a closing quote, and A=5" stays as it
  // is.
  if (item.find(u'&') == std::u16string_view::npos && (item.empty() || item[0] != u'"')) return std::u16string(item);
  std::u16string quoted = u"\"";
  for (char16_t c : item) {
    if (c == u'"') quoted += u'"';
    quoted += c;
  }
  return quoted + u"\"";
}

void CheckName(const Words& what, std::u16string_view name) {
  CheckText(what, name);
  // With a "=" inside, the split would fall too early: the name A=B with the value 1 would be read
  // back as the name A with the value B=1.
  if (name.find(u'=') != std::u16string_view::npos)
    Refuse(what, {u"a name ends at its first \"=\"", u"ein Name endet an seinem ersten \"=\""});
  if (HasNul(name)) Refuse(what, kNulEndsTheList);
}

Words ValueOf(std::u16string_view name) {
  return {u"value of " + std::u16string(name), u"Wert von " + std::u16string(name)};
}

// The parameter segment from items already written as the parameter list reads them.
std::u16string ParameterSegment(const std::vector<std::u16string>& listItems) {
  std::u16string segment;
  for (std::size_t i = 0; i < listItems.size(); ++i) {
    if (i) segment += u'&';
    // Quoting comes before percent-encoding, so the quotes are part of the encoded text and
    // reappear when it is decoded. The item A=x&y ends up as %22A=x%26y%22, while the "&" between
    // two items is written bare.
    segment += PercentEncode(AsListItem(listItems[i]));
  }
  return segment;
}

}  // namespace

std::u16string PercentEncode(std::u16string_view text) {
  std::u16string encoded;
  for (const char octet : Utf16ToUtf8(text)) {
    // char may be signed. Without the cast a byte such as 0xC3 would be negative, and the shift
    // below would give an index outside the digit table. As it is, U+00FC has the bytes C3 BC and
    // becomes %C3%BC.
    const auto b = static_cast<unsigned char>(octet);
    if (b < 0x80 && KeptAsIs(b)) {
      encoded += static_cast<char16_t>(b);
    } else {
      encoded += u'%';
      encoded += kUpperHexDigits[b >> 4];
      encoded += kUpperHexDigits[b & 15];
    }
  }
  return encoded;
}

std::u16string BuildNewLink(std::u16string_view scheme, std::u16string_view table, const std::vector<LinkItem>& items) {
  std::u16string link = Prefix(scheme, u"new", table);
  if (items.empty()) return link;

  // The record takes the first template and workflow item with a value as a line, not decoded again.
  std::vector<std::u16string> written;
  // One written entry per item, in the same order, so an index found in the list is also the index
  // into items and isLine.
  for (const LinkItem& item : items) written.push_back(item.name + u"=" + item.value);
  // The launcher's own list type does the search, so the item picked here follows the same name
  // rules as the reading side. The names are still unchecked at this point; a bad one is refused
  // in the loop below before a link is returned.
  const ParameterList list(written);
  std::vector<bool> isLine(items.size(), false);
  for (const char16_t* lineName : {u"TemplateGUID", u"ITDWORKFLOWGUID"}) {
    const int index = list.IndexOfName(lineName);
    if (index >= 0 && !items[index].value.empty()) isLine[index] = true;
  }

  std::vector<std::u16string> listItems;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const LinkItem& item = items[i];
    CheckName(Named(u"name", u"Name", item.name), item.name);
    const Words what = ValueOf(item.name);
    CheckText(what, item.value);
    std::u16string value;
    // A line value is decoded once, so a NUL or a line break in it would arrive as such, and both
    // are refused. Any other value has them as %XX after the encoding below, which is why it needs
    // neither check.
    if (isLine[i]) {
      if (HasLineBreak(item.value))
        Refuse(what,
               {u"the form's parameter text is made of lines", u"der Parametertext des Formulars besteht aus Zeilen"});
      if (HasNul(item.value)) Refuse(what, kNulEndsTheList);
      value = item.value;
    } else {
      // ParameterSegment encodes the result again: 50% becomes 50%25 here and 50%2525 in the link,
      // and two decodings lead back to 50%. An "&" is already %26 by then, so it does not make
      // AsListItem quote the item.
      value = PercentEncode(item.value);  // for the second decoding
    }
    listItems.push_back(item.name + u"=" + value);
  }
  return link + u"?" + ParameterSegment(listItems);
}

std::u16string BuildViewLink(std::u16string_view scheme, std::u16string_view table,
                             const std::vector<LinkItem>& items) {
  std::u16string link = Prefix(scheme, u"view", table);
  if (items.empty()) return link;
  std::vector<std::u16string> listItems;
  for (const LinkItem& item : items) {
    const Words what = Named(u"name", u"Name", item.name);
    CheckName(what, item.name);
    // In a component's parameter text the name is written on a line as well as the value, so both
    // are tested for line breaks. As both are decoded only once, nothing would hide a break or a
    // NUL from the reader.
    if (HasLineBreak(item.name)) Refuse(what, kComponentLines);
    const Words valueWhat = ValueOf(item.name);
    CheckText(valueWhat, item.value);
    if (HasLineBreak(item.value)) Refuse(valueWhat, kComponentLines);
    if (HasNul(item.value)) Refuse(valueWhat, kNulEndsTheList);
    listItems.push_back(item.name + u"=" + item.value);
  }
  return link + u"?" + ParameterSegment(listItems);
}

std::u16string BuildEditLink(std::u16string_view scheme, std::u16string_view table, std::u16string_view filter) {
  std::u16string link = Prefix(scheme, u"edit", table);
  const Words filterWhat = {u"filter", u"Filter"};
  CheckText(filterWhat, filter);
  if (filter.empty())
    Refuse({u"edit", u"edit"}, {u"a filter condition or a record identifier (0x...) is needed",
                                u"eine Filterbedingung oder eine Datensatz-ID (0x...) ist nötig"});
  // A text taken for an identifier is never tried as a condition: if its digits are wrong it is
  // refused, not looked up.
  if (IsIdentifierText(filter)) {
    const Words what = Named(u"identifier", u"ID", filter);
    if (!IsViewIdentifier(filter))
      Refuse(what, {u"after \"0x\" only hexadecimal digits may follow, at least two",
                    u"nach \"0x\" dürfen nur Hexadezimalziffern folgen, mindestens zwei"});
    // "0x" adds two characters, so the parity of the whole text is that of its digits: 0xAB12 has
    // six characters and passes, 0xABC has five and is refused.
    if (filter.size() % 2 != 0)
      Refuse(what, {u"every byte needs two hexadecimal digits", u"jedes Byte braucht zwei Hexadezimalziffern"});
  } else {
    // Asked of a filter only; with an identifier, whatever CheckTable lets through will do.
    if (!IsSqlIdentifier(table))
      Refuse(Named(u"table", u"Tabelle", table),
             {u"a filter is looked up in a table named by an SQL identifier",
              u"ein Filter wird in einer Tabelle gesucht, deren Name ein SQL-Bezeichner ist"});
    if (HasNul(filter)) Refuse(filterWhat, kStatementToNul);
    if (HasLineBreak(filter))
      Refuse(filterWhat, {u"it is the record list's WHERESTR, and its parameter text is made of lines",
                          u"er ist der WHERESTR der Datensatzliste, und deren Parametertext besteht aus Zeilen"});
  }
  // Encoded whole, so a "/" or "?" inside the filter does not end its segment: A/B=1 is written
  // A%2FB=1.
  return link + u"/" + PercentEncode(filter);
}

std::u16string BuildListLink(std::u16string_view scheme, std::u16string_view table, std::u16string_view condition) {
  // The condition may be empty here, unlike the filter of an edit link; the link then ends in "/".
  std::u16string link = Prefix(scheme, u"list", table);
  const Words what = {u"condition", u"Bedingung"};
  CheckText(what, condition);
  if (HasLineBreak(condition))
    Refuse(what, {u"the list component's parameter text is made of lines",
                  u"der Parametertext der Listenkomponente besteht aus Zeilen"});
  if (HasNul(condition))
    Refuse(what, {u"the CRM reads the condition only up to a NUL character",
                  u"das CRM liest die Bedingung nur bis zu einem NUL-Zeichen"});
  return link + u"/" + PercentEncode(condition);
}

std::u16string BuildNavigatorLink(std::u16string_view scheme, std::u16string_view navigator,
                                  const std::vector<std::u16string>& views) {
  // Prefix is not used, because it would hold the navigator to the table's rules. The keyword is
  // percent-encoded instead, so it may contain spaces, "/" and non-ASCII characters.
  CheckScheme(scheme);
  const Words what = {u"navigator", u"Navigator"};
  CheckText(what, navigator);
  if (IsIdentifierText(navigator)) {
    if (!IsViewIdentifier(navigator))
      Refuse(Named(u"navigator", u"Navigator", navigator),
             {u"a keyword that begins with \"0x\" is taken for a view identifier, and this is none",
              u"ein Schlüsselwort, das mit \"0x\" beginnt, wird als ID einer Ansicht gelesen, und dies ist keine"});
    // Views after an identifier are refused, not dropped, so the caller learns that the path would
    // have no effect.
    if (!views.empty())
      Refuse({u"views", u"Ansichten"},
             {u"nothing after a view identifier is read", u"nach der ID einer Ansicht wird nichts mehr gelesen"});
  }
  if (HasNul(navigator)) Refuse(what, kStatementToNul);
  std::u16string link(scheme);
  link.append(u"://nav/").append(PercentEncode(navigator));
  for (const std::u16string& view : views) {
    CheckText(Named(u"view", u"Ansicht", view), view);
    if (HasNul(view)) Refuse({u"view", u"Ansicht"}, kStatementToNul);
    // Each keyword is a segment of its own. A "/" inside one becomes %2F, so it does not split the
    // path into more views.
    link.append(u"/").append(PercentEncode(view));
  }
  return link;
}
