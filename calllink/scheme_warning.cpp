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
    if (EqualsIgnoringAsciiCase(scheme, known)) return std::nullopt;
    names += (names.empty() ? u"" : u", ") + known;
  }
  return Warning{"scheme-not-registered",
                 u"the scheme \"" + std::u16string(scheme) +
                     u"\" is not registered for the launcher on this machine (registered: " + names +
                     u"), so a click on the link starts nothing here",
                 u"write the link as " + registered.front() + std::u16string(link.substr(colon)) +
                     u", or register the scheme (calllink register --scheme " + std::u16string(scheme) + u")"};
}

}  // namespace calllink
