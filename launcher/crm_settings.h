// The [Crm] section of launcher.ini: how long a busy CRM is waited for, and how long one call may take
// before the CRM counts as hung.
//
//   [Crm]
//   BusyWaitSeconds=20      0 to 3600; 0: a busy CRM is not waited for
//   CallTimeoutSeconds=60   1 to 3600
//
// A value that is no whole number in its range counts as not set (the default applies).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "crm/crm_call.h"

inline constexpr char16_t kCrmSection[] = u"Crm";
inline constexpr char16_t kBusyWaitSecondsKey[] = u"BusyWaitSeconds";
inline constexpr char16_t kCallTimeoutSecondsKey[] = u"CallTimeoutSeconds";

// One key's value as written (empty: not set) and what the launcher makes of it (none: not set, or not
// a whole number from `least` to 3600).
struct CrmSecondsSetting {
  std::u16string text;
  std::optional<int> seconds;
};
CrmSecondsSetting ReadCrmSecondsSetting(std::u16string_view iniPath, std::u16string_view key, int least);
std::optional<int> CrmSecondsFromText(std::u16string_view text, int least);

// The limits of an INI file, defaults where it sets none.
CrmCallLimits ReadCrmCallLimits(std::u16string_view iniPath);
