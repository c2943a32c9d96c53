// The fixed German texts the user sees.
#pragma once

#include <string>
#include <string_view>

#include "base/display_text.h"
#include "base/format.h"

inline constexpr char16_t kInvalidLinkMessage[] = u"Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!";
inline constexpr char16_t kConnectFailedMessage[] = u"Fehler beim Verbinden mit VYX Tarnvik.";
inline constexpr char16_t kRecordNotFoundMessage[] =
    u"Der Datensatz konnte nicht gefunden werden oder Sie verfügen nicht über ausreichend Rechte.";
inline constexpr char16_t kNavigatorNotFoundMessage[] = u"Der Navigator \"%s\" konnte nicht gefunden werden.";
inline constexpr char16_t kNavigatorNotUniqueMessage[] = u"Der Navigator \"%s\" ist nicht eindeutig.";
inline constexpr char16_t kViewNotFoundMessage[] = u"Die Ansicht \"%s\" konnte nicht gefunden werden.";
inline constexpr char16_t kViewCannotOpenMessage[] = u"Die Ansicht konnte nicht geöffnet werden.";
// A link that the administrator's policy in launcher.ini does not allow.
inline constexpr char16_t kPolicyRefusedMessage[] =
    u"Ihr Administrator hat diesen Aufruf-Link nicht freigegeben. Bitte wenden Sie sich an Ihren Administrator.";

// A fixed message with link text in place of its "%s", as the box shows it: the text can neither add
// lines nor reorder the message, and is cut where long (LinkTextForBox).
inline std::u16string BoxMessageWith(std::u16string_view pattern, std::u16string_view linkText) {
  return FormatMessageWith(pattern, LinkTextForBox(linkText));
}
