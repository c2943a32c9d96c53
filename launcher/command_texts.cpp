/*
 * Composes the texts by plain appending; only names pass through SqlStringLiteral, so identifiers
 * must arrive as valid SQL.
 */
#include "launcher/command_texts.h"

#include <string>

#include "base/text.h"
#include "crm/sql_text.h"

std::u16string TableParameterText(std::u16string_view table) {
  return u"|F|=TableName\r\n" + std::u16string(table);
}

// The public owner (all zeros) and the user's own.
std::u16string NavigatorCondition(std::u16string_view name, std::u16string_view userId) {
  // `userId` follows the 0x written here, so it must come without a prefix.
  std::u16string condition =
      u"KEYWORD = " + SqlStringLiteral(name) + u" AND OWNERGUID IN (0x" + std::u16string(32, u'0') + u", 0x";
  condition.append(userId).append(u")");
  return condition;
}

std::u16string ViewCondition(std::u16string_view viewName, std::u16string_view navigatorId, int level) {
  std::u16string condition =
      u"KEYWORD = " + SqlStringLiteral(viewName) + u" AND RGUID IN (SELECT GUIDVIEW FROM QXTREE WHERE GUIDFILE = ";
  // `navigatorId` gets no prefix or quotes here and must already be a complete literal.
  condition.append(navigatorId).append(u" AND TREELEVEL = ").append(Utf8ToUtf16(std::to_string(level))).append(u")");
  return condition;
}
