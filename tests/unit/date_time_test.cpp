/*
 * Checks the conversion between calendar parts and a day count held in a double, in both
 * directions. Fixed pairs pin down the scale, then round trips, rounding limits and refused input
 * test its edges. Encoding answers with an empty optional for parts that do not exist, while
 * decoding gives default parts for a value outside the calendar.
 */
#include "base/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

struct KnownDate {
  DateTimeParts parts;
  double value;
};

// Values as the automation date counts them; before the epoch the time of day counts away from zero.
const KnownDate kKnownDates[] = {
    {{1899, 12, 30, 0, 0, 0, 0}, 0.0},       {{1899, 12, 30, 6, 0, 0, 0}, 0.25},
    {{1899, 12, 31, 12, 0, 0, 0}, 1.5},      {{1899, 12, 29, 6, 0, 0, 0}, -1.25},
    {{1899, 12, 29, 0, 0, 0, 0}, -1.0},      {{1899, 12, 28, 18, 0, 0, 0}, -2.75},
    {{1900, 1, 1, 0, 0, 0, 0}, 2.0},         {{1900, 3, 1, 0, 0, 0, 0}, 61.0},  // 1900 is no leap year
    {{2000, 2, 29, 0, 0, 0, 0}, 36585.0},    {{2018, 5, 14, 0, 0, 0, 0}, 43234.0},
    {{2018, 5, 14, 9, 0, 0, 0}, 43234.375},  {{1, 1, 1, 0, 0, 0, 0}, -693593.0},
    {{9999, 12, 31, 0, 0, 0, 0}, 2958465.0},
};

TEST(DateTime, EncodesAndDecodesKnownDates) {
  for (const KnownDate& known : kKnownDates) {
    SCOPED_TRACE(testing::Message() << known.parts.year << "-" << known.parts.month << "-" << known.parts.day << " "
                                    << known.parts.hour << "h");
    const auto encoded = EncodeDateTime(known.parts);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_DOUBLE_EQ(*encoded, known.value);
    // Decodes the listed value, not the encoded one, so an error made the same way in both
    // directions cannot cancel out.
    EXPECT_EQ(DecodeDateTime(known.value), known.parts);
  }
}

// Near year 9999 neighbouring doubles lie about 0.04 ms apart, so a stored time is seldom an exact
// millisecond and has to be rounded, not truncated.
TEST(DateTime, RoundTripsToTheMillisecond) {
  const DateTimeParts samples[] = {
      {1, 1, 1, 0, 0, 0, 1},           {1, 1, 1, 23, 59, 59, 999},   {1, 12, 31, 12, 34, 56, 789},
      {1899, 12, 29, 23, 59, 59, 999}, {1899, 12, 30, 0, 0, 0, 1},   {1899, 12, 29, 0, 0, 0, 1},
      {1600, 2, 29, 13, 27, 41, 123},  {2018, 5, 14, 13, 27, 41, 5}, {2024, 2, 29, 23, 59, 59, 999},
      {9999, 12, 31, 23, 59, 59, 999}, {9999, 12, 31, 0, 0, 0, 1},   {4000, 2, 29, 12, 0, 0, 500},
  };
  for (const DateTimeParts& parts : samples) {
    const auto encoded = EncodeDateTime(parts);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(DecodeDateTime(*encoded), parts) << *encoded;
  }
  // Every millisecond value of a second, on either side of the epoch and at the calendar's ends.
  for (int year : {1, 1899, 2018, 9999}) {
    for (int ms = 0; ms < 1000; ++ms) {
      // For 1899 the day is December 29, the last one with a negative value: 17:45:59 gives about
      // -1.74, with the time counting downwards.
      const DateTimeParts parts{year, year == 1899 ? 12 : 6, year == 1899 ? 29 : 15, 17, 45, 59, ms};
      EXPECT_EQ(DecodeDateTime(*EncodeDateTime(parts)), parts) << year << " " << ms;
    }
  }
}

TEST(DateTime, DecodingRoundsToTheNearestMillisecond) {
  const double day = 43234.0;  // 2018-05-14
  const double ms = 1.0 / 86400000.0;
  EXPECT_EQ(DecodeDateTime(day + 0.4 * ms).millisecond, 0);
  EXPECT_EQ(DecodeDateTime(day + 0.6 * ms).millisecond, 1);
  // Just short of midnight rounds up into the next day, away from the epoch on both sides.
  EXPECT_EQ(DecodeDateTime(day + 1.0 - 0.1 * ms), (DateTimeParts{2018, 5, 15, 0, 0, 0, 0}));
  // The magnitude is what gets rounded: -1.9999999988 becomes two whole days and no time, thus the
  // 28th, although the unrounded value lies in the last moment of the 29th.
  EXPECT_EQ(DecodeDateTime(-2.0 + 0.1 * ms), (DateTimeParts{1899, 12, 28, 0, 0, 0, 0}));
  EXPECT_EQ(DecodeDateTime(-1.0 - 0.6 * ms), (DateTimeParts{1899, 12, 29, 0, 0, 0, 1}));
}

// Each row breaks one part only, so a wrong acceptance points to that part's check. Hour 24 and
// second 60 are refused, not carried into the next day or minute.
TEST(DateTime, RejectsDatesAndTimesThatDoNotExist) {
  const DateTimeParts invalid[] = {
      {2018, 2, 29, 0, 0, 0, 0},  {1900, 2, 29, 0, 0, 0, 0},  {2100, 2, 29, 0, 0, 0, 0},    {2018, 2, 30, 0, 0, 0, 0},
      {2018, 4, 31, 0, 0, 0, 0},  {2018, 13, 1, 0, 0, 0, 0},  {2018, 0, 1, 0, 0, 0, 0},     {2018, 1, 0, 0, 0, 0, 0},
      {0, 1, 1, 0, 0, 0, 0},      {10000, 1, 1, 0, 0, 0, 0},  {-1, 1, 1, 0, 0, 0, 0},       {2018, 5, 14, 24, 0, 0, 0},
      {2018, 5, 14, 0, 60, 0, 0}, {2018, 5, 14, 0, 0, 60, 0}, {2018, 5, 14, 0, 0, 0, 1000}, {2018, 5, 14, -1, 0, 0, 0},
      {2018, 5, 14, 0, 0, 0, -1},
  };
  for (const DateTimeParts& parts : invalid)
    EXPECT_FALSE(EncodeDateTime(parts).has_value())
        << parts.year << "-" << parts.month << "-" << parts.day << " " << parts.hour << ":" << parts.minute << ":"
        << parts.second << "." << parts.millisecond;
}

TEST(DateTime, KnowsLeapYearsAndMonthLengths) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 2), 28);
  EXPECT_EQ(DaysInMonth(2023, 4), 30);
  EXPECT_EQ(DaysInMonth(2023, 12), 31);
  // A month that does not exist has 0 days, so no day number can fit it.
  EXPECT_EQ(DaysInMonth(2023, 13), 0);
}

// NaN compares false with every number, so a range check that only asks for too small or too large
// would let it through. The finite values lie far beyond the calendar's ends, -693593 and 2958465.
TEST(DateTime, DecodesValuesOutsideTheCalendarAsTheEpoch) {
  for (double value : {double(NAN), double(INFINITY), -1e12, 1e12})
    EXPECT_EQ(DecodeDateTime(value), DateTimeParts{}) << value;
}

}  // namespace
