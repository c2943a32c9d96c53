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
// The CRM rejected the calls for longer than [Crm] BusyWaitSeconds (a dialog is open there, say).
inline constexpr char16_t kCrmBusyMessage[] =
    u"Das CRM ist gerade beschäftigt, vielleicht ist dort ein Dialog geöffnet. Bitte schließen Sie ihn und klicken "
    u"Sie den Link erneut.";
// A CRM call did not return within [Crm] CallTimeoutSeconds.
inline constexpr char16_t kCrmHungMessage[] =
    u"Das CRM antwortet nicht. Bitte prüfen Sie, ob es noch arbeitet, und klicken Sie den Link dann erneut.";
// The CRM's process ended during the click, or cannot be reached.
inline constexpr char16_t kCrmGoneMessage[] =
    u"Das CRM wurde beendet oder ist nicht erreichbar. Bitte starten Sie es und klicken Sie den Link erneut.";
// A link that the administrator's policy in launcher.ini does not allow.
inline constexpr char16_t kPolicyRefusedMessage[] =
    u"Ihr Administrator hat diesen Aufruf-Link nicht freigegeben. Bitte wenden Sie sich an Ihren Administrator.";

// A fixed message with link text in place of its "%s", as the box shows it: the text can neither add
// lines nor reorder the message, and is cut where long (LinkTextForBox).
inline std::u16string BoxMessageWith(std::u16string_view pattern, std::u16string_view linkText) {
  return FormatMessageWith(pattern, LinkTextForBox(linkText));
}
