// Calendar dates and automation dates (days since 30 December 1899; before that day the fraction
// counts away from zero, so 29 December 1899 06:00 is -1.25), exact to the millisecond both ways.
#pragma once

#include <optional>

struct DateTimeParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  bool operator==(const DateTimeParts&) const = default;
};

// Empty when the date or time does not exist (year 1..9999, Gregorian days, 0..23:59:59.999).
std::optional<double> EncodeDateTime(const DateTimeParts& parts);
DateTimeParts DecodeDateTime(double automationDate);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
