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
};

// The user's own formats, read from the system once (Windows: GetLocaleInfoEx of the user's locale;
// POSIX: the environment's locale).
FormatSettings UserFormatSettings();

// The process-wide formats: the user's until changed. Single-threaded use only.
FormatSettings& ProcessFormatSettings();
}  // namespace platform
