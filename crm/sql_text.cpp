/*
 * Quotes a text as an SQL literal and checks whether a text has the form of a table name.
 */
#include "crm/sql_text.h"

std::u16string SqlStringLiteral(std::u16string_view text) {
  std::u16string literal = u"'";
  for (char16_t c : text) {
    if (c == u'\'') literal += u'\'';
    literal += c;
  }
  return literal + u"'";
}

bool IsSqlIdentifier(std::u16string_view text) {
  auto isPart = [](std::u16string_view part) {
    // The empty test must precede part[0]; it also refuses "A." and ".B".
    if (part.empty() || (part[0] >= u'0' && part[0] <= u'9')) return false;
    for (char16_t c : part)
      if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'))
        return false;
    return true;
  };
  auto dot = text.find(u'.');
  if (dot == std::u16string_view::npos) return isPart(text);
  // Only the first dot splits, so "A.B.C" fails on the dot left in "B.C".
  return isPart(text.substr(0, dot)) && isPart(text.substr(dot + 1));
}
