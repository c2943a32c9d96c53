/*
 * Builds the user's FormatSettings from the Windows user locale. LocaleText reads one value or
 * returns its fallback, LocaleChar reduces a value to one character, and the date and time
 * pictures go on through FormatFromWindowsPicture. The locale is read on the first call of
 * UserFormatSettings, and callers get copies.
 */
#include "platform/format_settings.h"

#include <windows.h>

#include "platform/format_conversion.h"
#include "platform/text.h"

namespace platform {
namespace {

// `keepEmpty`: an empty value is the locale's own (an AM designator some locales leave out), not a failure.
std::u16string LocaleText(LCTYPE type, std::u16string_view fallback, bool keepEmpty = false) {
  wchar_t buffer[128];
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, 128);
  // The length includes the terminating NUL: 0 is a failure, such as a value too long for the
  // buffer, and 1 is an empty value.
  if (length == 0 || (length == 1 && !keepEmpty)) return std::u16string(fallback);
  return std::u16string(AsU16(buffer), static_cast<std::size_t>(length - 1));
}

char16_t LocaleChar(LCTYPE type, char16_t fallback) {
  const std::u16string text = LocaleText(type, u"");
  return text.empty() ? fallback : text.front();
}

FormatSettings ReadUserFormatSettings() {
  FormatSettings settings;
  // The fallbacks are Windows pictures too, since they pass through the same translation:
  // "dd/MM/yyyy" becomes "dd/mm/yyyy".
  settings.shortDateFormat = FormatFromWindowsPicture(LocaleText(LOCALE_SSHORTDATE, u"dd/MM/yyyy"));
  settings.longTimeFormat = FormatFromWindowsPicture(LocaleText(LOCALE_STIMEFORMAT, u"HH:mm:ss"));
  settings.dateSeparator = LocaleChar(LOCALE_SDATE, u'/');
  settings.timeSeparator = LocaleChar(LOCALE_STIME, u':');
  settings.decimalSeparator = LocaleChar(LOCALE_SDECIMAL, u'.');
  for (int i = 0; i < 12; ++i) {
    const LCTYPE month = static_cast<LCTYPE>(i);
    // The month constants are consecutive, so the index can be added. The name already in settings
    // serves as the fallback.
    settings.shortMonthNames[i] = LocaleText(LOCALE_SABBREVMONTHNAME1 + month, settings.shortMonthNames[i]);
    settings.longMonthNames[i] = LocaleText(LOCALE_SMONTHNAME1 + month, settings.longMonthNames[i]);
  }
  // Windows counts the days from Monday (DAYNAME1), Delphi from Sunday (DAYNAME7).
  for (int i = 0; i < 7; ++i) {
    // Sunday, i = 0, gives 6 and so DAYNAME7; Monday, i = 1, gives 0 and so DAYNAME1.
    const LCTYPE day = static_cast<LCTYPE>((i + 6) % 7);
    settings.shortDayNames[i] = LocaleText(LOCALE_SABBREVDAYNAME1 + day, settings.shortDayNames[i]);
    settings.longDayNames[i] = LocaleText(LOCALE_SDAYNAME1 + day, settings.longDayNames[i]);
  }
  settings.timeAmString = LocaleText(LOCALE_S1159, settings.timeAmString, true);
  settings.timePmString = LocaleText(LOCALE_S2359, settings.timePmString, true);
  return settings;
}

}  // namespace

FormatSettings UserFormatSettings() {
  static const FormatSettings settings = ReadUserFormatSettings();
  return settings;
}

}  // namespace platform
