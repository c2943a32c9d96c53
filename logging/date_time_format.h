// Rendering of a date and time with the process's Delphi-style formats.
#pragma once

#include <string>
#include <string_view>

#include "base/date_time.h"
#include "platform/format_settings.h"

// Renders `format`: d dd (day), m mm (month; the minute right after an hour), yy yyyy, h hh, n nn, s ss,
// z zzz (milliseconds), am/pm a/p ampm (and a 12-hour clock for the hours before them), c (short date and
// long time), "/" the date separator, ":" the time separator, '...' and "..." literal text; other
// characters stand for themselves. Names of days and months are not rendered: ddd/dddd and mmm/mmmm
// give the numbers.
std::u16string FormatDateTime(std::u16string_view format, const DateTimeParts& value,
                              const platform::FormatSettings& settings);

// The standard rendering: short date, a space, long time; the time is left out at exactly midnight.
std::u16string DateTimeToText(const DateTimeParts& value, const platform::FormatSettings& settings);
