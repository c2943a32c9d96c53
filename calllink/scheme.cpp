#include "calllink/scheme.h"

#include "base/text.h"

namespace calllink {
namespace {

bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool IsSchemeCharacter(char16_t c) {
  return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

// Schemes that Windows, its shell or a browser handles itself. A per-user registration of one of them
// would override the machine's handler for that user (every mail link would start the launcher). The
// ones that render a document or run a script inside the system (mhtml, mk, its and ms-its, res,
// vbscript, hcp, msdt, ...) are reserved as well.
constexpr std::u16string_view kReservedSchemes[] = {
    u"about",
    u"blob",
    u"callto",
    u"chrome",
    u"data",
    u"edge",
    u"feed",
    u"file",
    u"ftp",
    u"ftps",
    u"gopher",
    u"hcp",
    u"help",
    u"http",
    u"https",
    u"irc",
    u"its",
    u"jar",
    u"javascript",
    u"ldap",
    u"ldaps",
    u"livescript",
    u"local",
    u"mailto",
    u"mhtml",
    u"microsoft-edge",
    u"mk",
    u"mocha",
    u"msdt",
    u"news",
    u"nntp",
    u"res",
    u"resource",
    u"rlogin",
    u"search",
    u"search-ms",
    u"sftp",
    u"shell",
    u"sip",
    u"sips",
    u"smb",
    u"snews",
    u"tel",
    u"telnet",
    u"tn3270",
    u"urn",
    u"vbscript",
    u"view-source",
    u"windowsdefender",
    u"ws",
    u"wss",
    u"wyciwyg",
};
// Every scheme of this prefix is Windows' own (ms-settings, ms-windows-store, ms-its, ...).
constexpr std::u16string_view kReservedPrefix = u"ms-";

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

bool IsReservedScheme(std::u16string_view scheme) {
  if (scheme.size() >= kReservedPrefix.size() &&
      EqualsIgnoringAsciiCase(scheme.substr(0, kReservedPrefix.size()), kReservedPrefix))
    return true;
  for (std::u16string_view reserved : kReservedSchemes)
    if (EqualsIgnoringAsciiCase(scheme, reserved)) return true;
  return false;
}

std::optional<std::u16string> SchemeRefusal(std::u16string_view scheme) {
  if (std::optional<std::u16string> problem = SchemeProblem(scheme)) return problem;
  if (IsReservedScheme(scheme)) {
    return u"\"" + std::u16string(scheme) +
           u"\" belongs to Windows or the browsers, and taking it would send all of its links to the launcher: "
           u"choose a scheme of your own, such as tarnvik";
  }
  return std::nullopt;
}

}  // namespace calllink
