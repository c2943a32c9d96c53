#include "calllink/scheme.h"

namespace calllink {
namespace {

bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool IsSchemeCharacter(char16_t c) {
  return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

}  // namespace

std::optional<std::u16string> SchemeProblem(std::u16string_view scheme) {
  const std::u16string quoted = u"\"" + std::u16string(scheme) + u"\"";
  if (scheme.empty()) return u"the scheme is empty";
  const std::u16string_view beforeColon = scheme.substr(0, scheme.size() - 1);
  if (scheme.size() > 1 && scheme.back() == u':' && !SchemeProblem(beforeColon))
    return quoted + u" ends in \":\": give the scheme without it, as in tarnvik";
  if (!IsAsciiLetter(scheme.front())) return quoted + u" does not start with a letter (a-z)";
  for (char16_t c : scheme) {
    if (!IsSchemeCharacter(c)) {
      return quoted + u" holds \"" + std::u16string(1, c) +
             u"\": a scheme has only letters a-z, digits, \"+\", \"-\" and \".\"";
    }
  }
  if (scheme.size() == 1) {
    return quoted + u" has one letter, which Windows takes for a drive (" + std::u16string(scheme) +
           u":): use two or more";
  }
  return std::nullopt;
}

}  // namespace calllink
