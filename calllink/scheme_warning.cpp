/*
 * Compares the scheme before a link's first colon with the registered ones and, when none matches,
 * builds a warning in English and German that offers a corrected link.
 */
#include "calllink/scheme_warning.h"

#include "base/text.h"

namespace calllink {

std::optional<Warning> UnregisteredSchemeWarning(std::u16string_view link,
                                                 const std::vector<std::u16string>& registered) {
  if (registered.empty()) return std::nullopt;
  const std::size_t colon = link.find(u':');
  if (colon == std::u16string_view::npos) return std::nullopt;
  const std::u16string_view scheme = link.substr(0, colon);
  std::u16string names;
  for (const std::u16string& known : registered) {
    // The comparison ignores ASCII case, so CRMLINK: matches a registered crmlink; one match ends
    // the search and discards the names collected so far.
    if (EqualsIgnoringAsciiCase(scheme, known)) return std::nullopt;
    names += (names.empty() ? u"" : u", ") + known;
  }
  // The tail keeps its colon: with crmlink registered first, abc:x?y becomes crmlink:x?y. front()
  // relies on the empty check above.
  const std::u16string written(scheme), meant = registered.front() + std::u16string(link.substr(colon));
  return Warning{
      "scheme-not-registered",
      {u"the scheme \"" + written + u"\" is not registered for the launcher on this machine (registered: " + names +
           u"), so a click on the link starts nothing here",
       u"das Schema \"" + written +
           u"\" ist auf diesem Rechner nicht für den Launcher registriert "
           u"(registriert: " +
           names + u"), ein Klick auf den Link startet hier also nichts"},
      {u"write the link as " + meant + u", or register the scheme (calllink register --scheme " + written + u")",
       u"Schreiben Sie den Link als " + meant +
           u" oder registrieren Sie das Schema (calllink register "
           u"--scheme " +
           written + u")"}};
}

}  // namespace calllink
