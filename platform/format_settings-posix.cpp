/*
 * Builds the user's FormatSettings from the POSIX locale. nl_langinfo_l supplies the raw texts,
 * ToUtf16 converts names and designators, and FormatFromStrftime translates the date and time
 * formats. The separators are taken from the translated formats, so those must be complete first,
 * defaults included. The locale is read once, on the first call of UserFormatSettings, and callers
 * get copies.
 */
#include "platform/format_settings.h"

#include <langinfo.h>
#include <locale.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"
#include "platform/format_conversion.h"
#include "platform/user_locale_posix.h"

namespace platform {
namespace {

// The locale's texts (month names, say) are in its own character set; what iconv cannot read becomes U+FFFD.
std::u16string ToUtf16(std::string_view text) {
  if (posix::IsUtf8Charset(posix::UserCharset())) return Utf8ToUtf16(text);
  // The replacement bytes FD FF are U+FFFD in the little-endian order of the target charset.
  const std::optional<std::string> bytes = posix::ConvertCharset("UTF-16LE", posix::UserCharset(), text, "\xFD\xFF", 1);
  if (!bytes) return Utf8ToUtf16(text);
  std::u16string out;
  // Joins each pair low byte first, whatever the machine's own order: E4 00 becomes U+00E4. An odd
  // last byte is ignored.
  for (std::size_t i = 0; i + 1 < bytes->size(); i += 2)
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>((*bytes)[i]) |
                                        static_cast<unsigned char>((*bytes)[i + 1]) << 8));
  return out;
}

// The environment's locale (LC_ALL, LC_TIME, LANG ...), read without changing the process's own.
FormatSettings ReadUserFormatSettings() {
  const locale_t locale = posix::UserLocale();
  FormatSettings settings;
  // Names the locale leaves empty keep their English defaults; an empty designator is the locale's choice.
  const auto read = [&](nl_item item, std::u16string& target, bool keepEmpty) {
    const std::u16string text = ToUtf16(nl_langinfo_l(item, locale));
    if (!text.empty() || keepEmpty) target = text;
  };
  // The items are listed one by one because POSIX does not promise that their values are
  // consecutive.
  const nl_item shortMonths[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                   ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
  const nl_item longMonths[12] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                  MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
  const nl_item shortDays[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
  const nl_item longDays[7] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
  for (int i = 0; i < 12; ++i) {
    read(shortMonths[i], settings.shortMonthNames[i], false);
    read(longMonths[i], settings.longMonthNames[i], false);
  }
  for (int i = 0; i < 7; ++i) {  // DAY_1 is Sunday, as Delphi's first day
    read(shortDays[i], settings.shortDayNames[i], false);
    read(longDays[i], settings.longDayNames[i], false);
  }
  read(AM_STR, settings.timeAmString, true);
  read(PM_STR, settings.timePmString, true);
  settings.shortDateFormat = FormatFromStrftime(nl_langinfo_l(D_FMT, locale));
  settings.longTimeFormat = FormatFromStrftime(nl_langinfo_l(T_FMT, locale));
  const char radix = nl_langinfo_l(RADIXCHAR, locale)[0];
  // An empty format is replaced before SeparatorOf looks at it below, so format and separator
  // agree.
  if (settings.shortDateFormat.empty()) settings.shortDateFormat = u"mm/dd/yy";
  if (settings.longTimeFormat.empty()) settings.longTimeFormat = u"hh:nn:ss";
  settings.dateSeparator = SeparatorOf(settings.shortDateFormat, u'/');
  settings.timeSeparator = SeparatorOf(settings.longTimeFormat, u':');
  // Only the first byte of the radix text is looked at. An empty text gives 0 and keeps the
  // default, as does the lead byte of a multi-byte character where char is signed and the value is
  // negative.
  if (radix > 0) settings.decimalSeparator = static_cast<char16_t>(radix);
  return settings;
}

}  // namespace

FormatSettings UserFormatSettings() {
  // Initialised once, even with concurrent first calls; later changes to the environment have no
  // effect on it.
  static const FormatSettings settings = ReadUserFormatSettings();
  return settings;
}

}  // namespace platform
