#include "platform/format_settings.h"

#include <langinfo.h>
#include <locale.h>

#include "platform/format_conversion.h"

namespace platform {
namespace {

// The environment's locale (LC_ALL, LC_TIME, LANG ...), read without changing the process's own.
FormatSettings ReadUserFormatSettings() {
  locale_t locale = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  FormatSettings settings;
  settings.shortDateFormat = FormatFromStrftime(nl_langinfo_l(D_FMT, locale));
  settings.longTimeFormat = FormatFromStrftime(nl_langinfo_l(T_FMT, locale));
  const char radix = nl_langinfo_l(RADIXCHAR, locale)[0];
  freelocale(locale);
  if (settings.shortDateFormat.empty()) settings.shortDateFormat = u"mm/dd/yy";
  if (settings.longTimeFormat.empty()) settings.longTimeFormat = u"hh:nn:ss";
  settings.dateSeparator = SeparatorOf(settings.shortDateFormat, u'/');
  settings.timeSeparator = SeparatorOf(settings.longTimeFormat, u':');
  if (radix > 0) settings.decimalSeparator = static_cast<char16_t>(radix);
  return settings;
}

}  // namespace

FormatSettings UserFormatSettings() {
  static const FormatSettings settings = ReadUserFormatSettings();
  return settings;
}

}  // namespace platform
