#include "platform/format_settings.h"

#include <windows.h>

#include "platform/format_conversion.h"
#include "platform/text.h"

namespace platform {
namespace {

std::u16string LocaleText(LCTYPE type, std::u16string_view fallback) {
  wchar_t buffer[128];
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, 128);
  if (length <= 1) return std::u16string(fallback);
  return std::u16string(AsU16(buffer), static_cast<std::size_t>(length - 1));
}

char16_t LocaleChar(LCTYPE type, char16_t fallback) {
  const std::u16string text = LocaleText(type, u"");
  return text.empty() ? fallback : text.front();
}

FormatSettings ReadUserFormatSettings() {
  FormatSettings settings;
  settings.shortDateFormat = FormatFromWindowsPicture(LocaleText(LOCALE_SSHORTDATE, u"dd/MM/yyyy"));
  settings.longTimeFormat = FormatFromWindowsPicture(LocaleText(LOCALE_STIMEFORMAT, u"HH:mm:ss"));
  settings.dateSeparator = LocaleChar(LOCALE_SDATE, u'/');
  settings.timeSeparator = LocaleChar(LOCALE_STIME, u':');
  settings.decimalSeparator = LocaleChar(LOCALE_SDECIMAL, u'.');
  return settings;
}

}  // namespace

FormatSettings UserFormatSettings() {
  static const FormatSettings settings = ReadUserFormatSettings();
  return settings;
}

}  // namespace platform
