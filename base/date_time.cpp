/*
 * Converts between calendar parts and automation dates by way of whole day numbers counted from
 * 1970. Encoding checks the parts, turns the date into days, moves them to the automation epoch
 * and adds or subtracts the time of day as a fraction. Decoding splits the number again, rounds
 * the fraction to milliseconds and undoes the move.
 */
#include "base/date_time.h"

#include <cmath>
#include <cstdint>

namespace {
constexpr std::int64_t kMsPerDay = 86'400'000;

// Days since 1 January 1970 in the proleptic Gregorian calendar (H. Hinnant's civil-date algorithms).
constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Years start in March here, so a leap day comes last and shifts no other month's offset.
  y -= m <= 2;
  // Division truncates towards zero; the shift makes negative years round down, which keeps yoe in
  // 0..399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Counted from 1 March as day 0: 30 December gives (153 * 9 + 2) / 5 + 29 = 304.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int* year, int* month, int* day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing: the era's last day, 146096, gives 145999 / 365 = 399,
  // not 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(yoe + era * 400 + (*month <= 2));
}

constexpr std::int64_t kEpoch = DaysFromCivil(1899, 12, 30);
constexpr std::int64_t kFirstDay = DaysFromCivil(1, 1, 1) - kEpoch;
// DecodeDateTime accepts a day's margin because the last day's times lie above its number:
// 2958465.75 is 31 December 9999 18:00.
constexpr std::int64_t kLastDay = DaysFromCivil(9999, 12, 31) - kEpoch;
}  // namespace

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<double> EncodeDateTime(const DateTimeParts& parts) {
  if (parts.year < 1 || parts.year > 9999 || parts.month < 1 || parts.month > 12 || parts.day < 1 ||
      parts.day > DaysInMonth(parts.year, parts.month))
    return std::nullopt;
  if (parts.hour < 0 || parts.hour > 23 || parts.minute < 0 || parts.minute > 59 || parts.second < 0 ||
      parts.second > 59 || parts.millisecond < 0 || parts.millisecond > 999)
    return std::nullopt;
  const std::int64_t days = DaysFromCivil(parts.year, parts.month, parts.day) - kEpoch;
  const std::int64_t ms =
      ((parts.hour * 60 + parts.minute) * 60 + parts.second) * std::int64_t{1000} + parts.millisecond;
  const double fraction = static_cast<double>(ms) / kMsPerDay;
  // Before the epoch the time of day counts away from zero: 29 Dec 1899 06:00 is -1.25, not -0.75.
  return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

DateTimeParts DecodeDateTime(double automationDate) {
  DateTimeParts parts;
  // Values outside the calendar's days (or not numbers at all) decode as the epoch.
  if (!std::isfinite(automationDate) || automationDate < static_cast<double>(kFirstDay - 1) ||
      automationDate > static_cast<double>(kLastDay + 1))
    return parts;
  std::int64_t days = static_cast<std::int64_t>(std::trunc(automationDate));
  std::int64_t ms = std::llround(std::fabs(automationDate - static_cast<double>(days)) * kMsPerDay);
  if (ms >= kMsPerDay) {  // rounded up to the next midnight, away from the epoch
    ms -= kMsPerDay;
    // The sign comes from the input, as days is still 0 for -0.9999999999, which has to become -1,
    // 29 December 1899.
    days += automationDate < 0 ? -1 : 1;
  }
  CivilFromDays(days + kEpoch, &parts.year, &parts.month, &parts.day);
  parts.millisecond = static_cast<int>(ms % 1000);
  parts.second = static_cast<int>(ms / 1000 % 60);
  parts.minute = static_cast<int>(ms / 60'000 % 60);
  parts.hour = static_cast<int>(ms / 3'600'000);
  return parts;
}
