// Translation of the system's date and time pictures into the process's Delphi-style formats, in which
// "m" is the month, "n" the minute, ":" the time separator and "/" the date separator.
#pragma once
#include <string>
#include <string_view>

namespace platform {
// A Windows picture ("dd.MM.yyyy", "h:mm:ss tt"): M is the month (MMM/MMMM its name), m the minute, H/h
// the 24/12-hour clock, tt the locale's AM/PM designator (t its one-letter form), '...' a literal.
std::u16string FormatFromWindowsPicture(std::u16string_view picture);
// A strftime format ("%d.%m.%Y", "%H:%M:%S", "%r").
std::u16string FormatFromStrftime(std::string_view format);
// The first separator character of a converted format (outside quotes), or `fallback` if there is none.
char16_t SeparatorOf(std::u16string_view format, char16_t fallback);
}  // namespace platform
