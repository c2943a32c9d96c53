// The fixed German texts the user sees.
#pragma once

inline constexpr char16_t kInvalidLinkMessage[] = u"Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!";
inline constexpr char16_t kConnectFailedMessage[] = u"Fehler beim Verbinden mit VYX Tarnvik.";
inline constexpr char16_t kRecordNotFoundMessage[] =
    u"Der Datensatz konnte nicht gefunden werden oder Sie verfügen nicht über ausreichend Rechte.";
inline constexpr char16_t kNavigatorNotFoundMessage[] = u"Der Navigator \"%s\" konnte nicht gefunden werden.";
inline constexpr char16_t kNavigatorNotUniqueMessage[] = u"Der Navigator \"%s\" ist nicht eindeutig.";
inline constexpr char16_t kViewNotFoundMessage[] = u"Die Ansicht \"%s\" konnte nicht gefunden werden.";
inline constexpr char16_t kViewCannotOpenMessage[] = u"Die Ansicht konnte nicht geöffnet werden.";
