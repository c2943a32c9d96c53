/*
 * Reads the two CRM limits from the INI file as plain whole seconds; a text that does not parse
 * leaves the default in CrmCallLimits untouched.
 */
#include "launcher/crm_settings.h"

#include "platform/profile.h"

namespace {
constexpr int kMostSeconds = 3600;
}  // namespace

std::optional<int> CrmSecondsFromText(std::u16string_view text, int least) {
  // Four characters are enough for 3600 and keep the sum far from overflow. Signs and spaces fail
  // as non-digits; "0020" gives 20, "00020" is refused for its length.
  if (text.empty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  if (value < least || value > kMostSeconds) return std::nullopt;
  return value;
}

CrmSecondsSetting ReadCrmSecondsSetting(std::u16string_view iniPath, std::u16string_view key, int least) {
  CrmSecondsSetting setting;
  setting.text = platform::ReadProfileString(iniPath, kCrmSection, key, u"");
  setting.seconds = CrmSecondsFromText(setting.text, least);
  return setting;
}

CrmCallLimits ReadCrmCallLimits(std::u16string_view iniPath) {
  CrmCallLimits limits;
  if (const auto busy = ReadCrmSecondsSetting(iniPath, kBusyWaitSecondsKey, 0).seconds)
    limits.busyWait = std::chrono::seconds(*busy);
  // The least value is 1 here, so a timeout of 0 falls back to the default.
  if (const auto timeout = ReadCrmSecondsSetting(iniPath, kCallTimeoutSecondsKey, 1).seconds)
    limits.callTimeout = std::chrono::seconds(*timeout);
  return limits;
}
