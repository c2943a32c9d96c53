// Rendering of a date and time with the process's Delphi-style formats.
#pragma once

#include <string>
#include <string_view>

#include "base/date_time.h"
#include "platform/format_settings.h"

// Renders `format` as Delphi does: d dd (day), ddd dddd and aaa aaaa (the day's short and long name),
// ddddd (short date), m mm (month; the minute right after an hour), mmm mmmm (the month's short and long
// name), yy yyyy, h hh, n nn, s ss, z zzz (milliseconds), am/pm a/p (in the format's case) and ampm (the
// locale's designator), any of which makes the hour before it and every later hour 12-hour ones, c (short
// date and long time), "/" the date separator, ":" the time separator, '...' and "..." literal text; other
// characters stand for themselves.
std::u16string FormatDateTime(std::u16string_view format, const DateTimeParts& value,
                              const platform::FormatSettings& settings);

// The standard rendering: short date, a space, long time; the time is left out at exactly midnight.
std::u16string DateTimeToText(const DateTimeParts& value, const platform::FormatSettings& settings);
