#pragma once
#include <string>

namespace platform {
// The process's date, time and number formats, as Delphi-style format strings ("dd.mm.yyyy", "hh:nn:ss");
// in them ":" stands for the time separator and "/" for the date separator.
struct FormatSettings {
  std::u16string shortDateFormat;
  std::u16string longTimeFormat;
  char16_t dateSeparator = u'/';
  char16_t timeSeparator = u':';
  char16_t decimalSeparator = u'.';
  // Names as the formats' mmm/mmmm and ddd/dddd show them; days start with Sunday, as Delphi's do.
  std::u16string shortMonthNames[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                        u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  std::u16string longMonthNames[12] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                       u"July",    u"August",   u"September", u"October", u"November", u"December"};
  std::u16string shortDayNames[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
  std::u16string longDayNames[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                    u"Thursday", u"Friday", u"Saturday"};
  // The designators "ampm" shows; the locale's own, which may be empty.
  std::u16string timeAmString = u"AM";
  std::u16string timePmString = u"PM";
};

// The user's own formats, read from the system once (Windows: GetLocaleInfoEx of the user's locale;
// POSIX: the environment's locale).
FormatSettings UserFormatSettings();

// The process-wide formats: the user's until changed. Single-threaded use only.
FormatSettings& ProcessFormatSettings();
}  // namespace platform
