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

[[noreturn]] void Refuse(std::u16string_view what, std::u16string_view why) {
  throw ELinkError(std::u16string(what) + u": " + std::u16string(why));
}

bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool IsAsciiDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

bool KeptAsIs(char16_t c) {
  return IsAsciiLetter(c) || IsAsciiDigit(c) ||
         std::u16string_view(u"-._~()!*',:;=@$").find(c) != std::u16string_view::npos;
}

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
void CheckText(std::u16string_view what, std::u16string_view text) {
  if (HasLoneSurrogate(text)) Refuse(what, u"it holds a lone UTF-16 surrogate, which has no UTF-8 form");
}

void CheckScheme(std::u16string_view scheme) {
  if (scheme.empty() || !IsAsciiLetter(scheme[0])) Refuse(u"scheme " + Quoted(scheme), u"it must begin with a letter");
  for (char16_t c : scheme)
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != u'+' && c != u'-' && c != u'.')
      Refuse(u"scheme " + Quoted(scheme), u"only letters, digits, \"+\", \"-\" and \".\" are allowed");
  if (scheme.size() == 1)
    Refuse(u"scheme " + Quoted(scheme),
           u"Windows takes a one-letter scheme for a drive letter, so a click never reaches the launcher");
}

// The table segment is never decoded: it goes into the link exactly as written.
void CheckTable(std::u16string_view table) {
  const std::u16string what = u"table " + Quoted(table);
  if (table.empty()) Refuse(u"table", u"it is empty");
  for (char16_t c : table) {
    if (c == u'/' || c == u'?') Refuse(what, u"\"/\" and \"?\" end the table segment, which is never decoded");
    if (c == u'%') Refuse(what, u"the table segment is never decoded, so \"%\" cannot be written");
    if (c <= 32 || c == 0x7F) Refuse(what, u"spaces and control characters cannot be written undecoded");
    if (c == u'#' || c == u'"') Refuse(what, u"\"#\" and '\"' are not carried undecoded by browsers and shells");
    if (c >= 0x80)
      Refuse(what,
             u"browsers and mail programs percent-encode non-ASCII characters, and the table "
             u"segment is never decoded");
  }
}

std::u16string Prefix(std::u16string_view scheme, std::u16string_view command, std::u16string_view table) {
  CheckScheme(scheme);
  CheckTable(table);
  std::u16string link(scheme);
  return link.append(u"://").append(command).append(u"/").append(table);
}

// The parameter list's rule 3: an item in double quotes keeps its "&"; a quote inside is doubled.
std::u16string AsListItem(std::u16string_view item) {
  if (item.find(u'&') == std::u16string_view::npos && (item.empty() || item[0] != u'"')) return std::u16string(item);
  std::u16string quoted = u"\"";
  for (char16_t c : item) {
    if (c == u'"') quoted += u'"';
    quoted += c;
  }
  return quoted + u"\"";
}

void CheckName(std::u16string_view what, std::u16string_view name) {
  CheckText(what, name);
  if (name.find(u'=') != std::u16string_view::npos) Refuse(what, u"a name ends at its first \"=\"");
  if (HasNul(name)) Refuse(what, u"a NUL character ends the parameter list");
}

// The parameter segment from items already written as the parameter list reads them.
std::u16string ParameterSegment(const std::vector<std::u16string>& listItems) {
  std::u16string segment;
  for (std::size_t i = 0; i < listItems.size(); ++i) {
    if (i) segment += u'&';
    segment += PercentEncode(AsListItem(listItems[i]));
  }
  return segment;
}

}  // namespace

std::u16string PercentEncode(std::u16string_view text) {
  std::u16string encoded;
  for (const char octet : Utf16ToUtf8(text)) {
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
  for (const LinkItem& item : items) written.push_back(item.name + u"=" + item.value);
  const ParameterList list(written);
  std::vector<bool> isLine(items.size(), false);
  for (const char16_t* lineName : {u"TemplateGUID", u"ITDWORKFLOWGUID"}) {
    const int index = list.IndexOfName(lineName);
    if (index >= 0 && !items[index].value.empty()) isLine[index] = true;
  }

  std::vector<std::u16string> listItems;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const LinkItem& item = items[i];
    CheckName(u"name " + Quoted(item.name), item.name);
    const std::u16string what = u"value of " + item.name;
    CheckText(what, item.value);
    std::u16string value;
    if (isLine[i]) {
      if (HasLineBreak(item.value)) Refuse(what, u"the form's parameter text is made of lines");
      if (HasNul(item.value)) Refuse(what, u"a NUL character ends the parameter list");
      value = item.value;
    } else {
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
    const std::u16string what = u"name " + Quoted(item.name);
    CheckName(what, item.name);
    if (HasLineBreak(item.name)) Refuse(what, u"the component's parameter text is made of lines");
    const std::u16string valueWhat = u"value of " + item.name;
    CheckText(valueWhat, item.value);
    if (HasLineBreak(item.value)) Refuse(valueWhat, u"the component's parameter text is made of lines");
    if (HasNul(item.value)) Refuse(valueWhat, u"a NUL character ends the parameter list");
    listItems.push_back(item.name + u"=" + item.value);
  }
  return link + u"?" + ParameterSegment(listItems);
}

std::u16string BuildEditLink(std::u16string_view scheme, std::u16string_view table, std::u16string_view filter) {
  std::u16string link = Prefix(scheme, u"edit", table);
  CheckText(u"filter", filter);
  if (filter.empty()) Refuse(u"edit", u"a filter condition or a record identifier (0x...) is needed");
  if (IsIdentifierText(filter)) {
    const std::u16string what = u"identifier " + Quoted(filter);
    if (!IsViewIdentifier(filter)) Refuse(what, u"after \"0x\" only hexadecimal digits may follow, at least two");
    if (filter.size() % 2 != 0) Refuse(what, u"every byte needs two hexadecimal digits");
  } else {
    if (!IsSqlIdentifier(table))
      Refuse(u"table " + Quoted(table), u"a filter is looked up in a table named by an SQL identifier");
    if (HasNul(filter)) Refuse(u"filter", u"the CRM reads the statement only up to a NUL character");
    if (HasLineBreak(filter))
      Refuse(u"filter", u"it is the record list's WHERESTR, and its parameter text is made of lines");
  }
  return link + u"/" + PercentEncode(filter);
}

std::u16string BuildListLink(std::u16string_view scheme, std::u16string_view table, std::u16string_view condition) {
  std::u16string link = Prefix(scheme, u"list", table);
  CheckText(u"condition", condition);
  if (HasLineBreak(condition)) Refuse(u"condition", u"the list component's parameter text is made of lines");
  if (HasNul(condition)) Refuse(u"condition", u"the CRM reads the condition only up to a NUL character");
  return link + u"/" + PercentEncode(condition);
}

std::u16string BuildNavigatorLink(std::u16string_view scheme, std::u16string_view navigator,
                                  const std::vector<std::u16string>& views) {
  CheckScheme(scheme);
  CheckText(u"navigator", navigator);
  if (IsIdentifierText(navigator)) {
    if (!IsViewIdentifier(navigator))
      Refuse(u"navigator " + Quoted(navigator),
             u"a keyword that begins with \"0x\" is taken for a view identifier, and this is none");
    if (!views.empty()) Refuse(u"views", u"nothing after a view identifier is read");
  }
  if (HasNul(navigator)) Refuse(u"navigator", u"the CRM reads the statement only up to a NUL character");
  std::u16string link(scheme);
  link.append(u"://nav/").append(PercentEncode(navigator));
  for (const std::u16string& view : views) {
    CheckText(u"view " + Quoted(view), view);
    if (HasNul(view)) Refuse(u"view", u"the CRM reads the statement only up to a NUL character");
    link.append(u"/").append(PercentEncode(view));
  }
  return link;
}
