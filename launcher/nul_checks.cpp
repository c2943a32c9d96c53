/*
 * The public checks only choose the German words for the place; RequireNoNul does the search and
 * throws, so the error tells the user where the NUL stands.
 */
#include "launcher/nul_checks.h"

#include <string>

#include "base/error.h"
#include "base/text.h"
#include "launcher/call_link.h"

namespace {

void RequireNoNul(std::u16string_view text, std::u16string_view where) {
  if (text.find(u'\0') == std::u16string_view::npos) return;
  throw ELinkError(u"Der Aufruf-Link enthält ein NUL-Zeichen (%00) " + std::u16string(where) +
                   u"; das CRM würde den Text dort abschneiden.");
}

}  // namespace

void RequireNoNulInEditText(std::u16string_view parameterText) {
  // The kind of text only changes the wording; a NUL is refused in both.
  RequireNoNul(parameterText, IsIdentifierText(parameterText) ? u"im Datensatz-Identifier" : u"in der Bedingung");
}

void RequireNoNulInCondition(std::u16string_view condition) {
  RequireNoNul(condition, u"in der Bedingung");
}

void RequireNoNulInNavigatorPath(const std::vector<std::u16string>& path) {
  for (std::size_t i = 0; i < path.size(); ++i) {
    // Index 0 is the navigator, so a view's index is its level: a NUL in path[2] is reported for
    // "Ebene 2".
    const std::u16string where = i == 0 ? std::u16string(u"im Schlüsselwort des Navigators")
                                        : u"im Schlüsselwort der Ansicht auf Ebene " + Utf8ToUtf16(std::to_string(i));
    RequireNoNul(path[i], where);
    // After a view identifier nothing is read.
    if (i == 0 && IsIdentifierText(path[i])) return;
  }
}
