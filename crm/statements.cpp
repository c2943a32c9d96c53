/*
 * Builds SQL statements and component parameter texts as plain strings, without calling the CRM.
 * RecordLookupStatement checks its table name itself, while StoredViewStatement relies on
 * IsViewIdentifier having accepted the identifier, as OpenViewByGuid makes sure.
 */
#include "crm/statements.h"

#include "base/error.h"
#include "base/format.h"
#include "base/hex.h"
#include "base/link_format.h"
#include "crm/sql_text.h"

std::u16string RecordLookupStatement(std::u16string_view table, std::u16string_view condition) {
  // The condition is SQL on purpose; the table name is not, and must not carry any.
  if (!IsSqlIdentifier(table)) throw ELinkError(FormatMessageWith(u"Ungültiger Tabellenname: \"%s\"", table));
  std::u16string statement = u"SELECT DISTINCT RGUID FROM ";
  statement.append(table).append(u" WHERE ").append(condition);
  return statement;
}

bool IsViewIdentifier(std::u16string_view text) {
  // The size test comes first so that both index reads stay in range; "0x1" is the shortest form
  // accepted, and "0x" alone is refused.
  if (text.size() < 3 || text[0] != u'0' || (text[1] != u'x' && text[1] != u'X')) return false;
  for (char16_t c : text.substr(2))
    if (HexDigitValue(c) < 0) return false;
  return true;
}

std::u16string StoredViewStatement(std::u16string_view viewId) {
  std::u16string statement = u"SELECT VIEWSERVICE, PARAMETERS FROM QXVIEW WHERE RGUID = ";
  return statement.append(viewId);
}

std::u16string ComponentParameterText(std::u16string_view parameterText) {
  ParameterList items = ParseParameterList(parameterText);
  std::u16string text;
  for (int i = 0; i < items.Count(); ++i)
    text.append(u"|F|=").append(items.Name(i)).append(u"\r\n").append(items.ValueFromIndex(i)).append(u"\r\n");
  // An item A with value 1 gives "|F|=A", CR LF, "1", CR LF and this closing CR LF, which is also
  // written when there are no items.
  return text.append(u"\r\n");
}

std::u16string RecordListParameterText(std::u16string_view table, std::u16string_view filter) {
  std::u16string parameters = u"TableName=";
  // Table ADDRESS and filter X=1 give TableName=ADDRESS&WHERESTR=X=1.
  return parameters.append(table).append(u"&WHERESTR=").append(filter);
}
