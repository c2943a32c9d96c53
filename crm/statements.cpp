/*
 * Builds the SQL and the component parameter texts as plain strings, without touching the CRM.
 * Table names and line breaks are checked in the functions that splice them in, while conditions,
 * filters and view identifiers are appended as they come. ComponentParameterText writes marker and
 * value lines; ComponentParameterValues reads the same layout back.
 */
#include "crm/statements.h"

#include "base/error.h"
#include "base/format.h"
#include "base/hex.h"
#include "base/link_format.h"
#include "base/text.h"
#include "crm/sql_text.h"

std::u16string RecordLookupStatement(std::u16string_view table, std::u16string_view condition) {
  // The condition is SQL on purpose; the table name is not, and must not carry any.
  if (!IsSqlIdentifier(table)) throw ELinkError(FormatMessageWith(u"Ungültiger Tabellenname: \"%s\"", table));
  // DISTINCT keeps an RGUID that matches in several rows from counting more than once, which
  // matters because LookupUniqueRecord reads an RGUID only at a count of 1.
  std::u16string statement = u"SELECT DISTINCT RGUID FROM ";
  statement.append(table).append(u" WHERE ").append(condition);
  return statement;
}

bool IsViewIdentifier(std::u16string_view text) {
  // Three characters is the shortest valid form: "0x1" passes, "0x" alone does not. Length has no
  // upper limit here.
  if (text.size() < 3 || text[0] != u'0' || (text[1] != u'x' && text[1] != u'X')) return false;
  for (char16_t c : text.substr(2))
    if (HexDigitValue(c) < 0) return false;
  return true;
}

// The identifier goes in unquoted, so callers must have it accepted by IsViewIdentifier first, as
// OpenViewByGuid does.
std::u16string StoredViewStatement(std::u16string_view viewId) {
  std::u16string statement = u"SELECT VIEWSERVICE, PARAMETERS FROM QXVIEW WHERE RGUID = ";
  return statement.append(viewId);
}

void RequireSingleLine(std::u16string_view text, std::u16string_view what) {
  if (text.find_first_of(u"\r\n") == std::u16string_view::npos) return;
  throw ELinkError(std::u16string(what) + u" enthält einen Zeilenumbruch: \"" + std::u16string(text) + u"\"");
}

std::u16string ComponentParameterText(std::u16string_view parameterText) {
  ParameterList items = ParseParameterList(parameterText);
  std::u16string text;
  for (int i = 0; i < items.Count(); ++i) {
    const std::u16string_view name = items.NameView(i), value = items.ValueView(i);
    // A name that fails cannot be quoted as a label, so the message gives the item's position
    // counted from 1.
    RequireSingleLine(name, u"Der Name des Eintrags " + Utf8ToUtf16(std::to_string(i + 1)));
    RequireSingleLine(value, u"Der Wert von " + std::u16string(name));
    // An item A with value 1 becomes the lines "|F|=A" and "1"; an empty list leaves just the
    // closing CR LF.
    text.append(u"|F|=").append(name).append(u"\r\n").append(value).append(u"\r\n");
  }
  return text.append(u"\r\n");
}

std::vector<std::u16string> ComponentParameterValues(std::u16string_view componentText, std::u16string_view name) {
  std::vector<std::u16string> values;
  bool wanted = false;
  while (!componentText.empty()) {
    const std::size_t end = componentText.find(u'\n');
    std::u16string_view line = componentText.substr(0, end);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    // wanted still describes the previous line here, so this test must come before the update
    // below. For "|F|=A" followed by "1", the first line sets wanted and the second is collected;
    // a marker with no line after it adds nothing.
    if (wanted) values.emplace_back(line);
    wanted = line.size() >= 4 && line.substr(0, 4) == u"|F|=" && EqualsIgnoringAsciiCase(line.substr(4), name);
    componentText = end == std::u16string_view::npos ? std::u16string_view() : componentText.substr(end + 1);
  }
  return values;
}

std::u16string RecordListParameterText(std::u16string_view table, std::u16string_view filter) {
  std::u16string parameters = u"TableName=";
  return parameters.append(table).append(u"&WHERESTR=").append(filter);
}
