/*
 * Checks how date parts become text under given format settings, with German-style settings as the
 * base and variants that swap separators, names or designators. Each table pairs an input with its
 * exact text, so a new rule needs only a new row. The rows share the constant dates below, picked
 * for their edge values, and each test builds its own settings, so nothing carries over from one
 * test to the next.
 */
#include "logging/date_time_format.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace {

platform::FormatSettings German() {
  platform::FormatSettings s;
  s.shortDateFormat = u"dd.mm.yyyy";
  s.longTimeFormat = u"hh:nn:ss";
  s.dateSeparator = u'.';
  s.timeSeparator = u':';
  s.decimalSeparator = u',';
  return s;
}

// German names and designators; the defaults are the English ones.
platform::FormatSettings GermanNames() {
  // Builds on German(), so the date and time formats stay the same and only names and designators
  // differ.
  platform::FormatSettings s = German();
  const char16_t* shortMonths[] = {u"Jan", u"Feb", u"M\u00E4r", u"Apr", u"Mai", u"Jun",
                                   u"Jul", u"Aug", u"Sep",      u"Okt", u"Nov", u"Dez"};
  const char16_t* longMonths[] = {u"Januar", u"Februar", u"M\u00E4rz", u"April",   u"Mai",      u"Juni",
                                  u"Juli",   u"August",  u"September", u"Oktober", u"November", u"Dezember"};
  const char16_t* shortDays[] = {u"So", u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa"};
  const char16_t* longDays[] = {u"Sonntag", u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag"};
  // The name lists count from 0 and DateTimeParts counts months from 1, so März, month 3, sits at
  // index 2.
  for (int i = 0; i < 12; ++i) {
    s.shortMonthNames[i] = shortMonths[i];
    s.longMonthNames[i] = longMonths[i];
  }
  // Index 0 is Sunday, which is why 2018-03-04 has to come out as "So".
  for (int i = 0; i < 7; ++i) {
    s.shortDayNames[i] = shortDays[i];
    s.longDayNames[i] = longDays[i];
  }
  s.timeAmString = u"vorm.";
  s.timePmString = u"nachm.";
  return s;
}

// The dashes of the date format are literal text and ignore dateSeparator, whereas each colon of
// the time format is replaced: with '/' and '.', kAfternoon gives 2018-05-14 13.07.04.
platform::FormatSettings Launcher(char16_t dateSeparator, char16_t timeSeparator) {
  platform::FormatSettings s = German();
  s.shortDateFormat = u"yyyy-mm-dd";
  s.longTimeFormat = u"hh:nn:ss";
  s.dateSeparator = dateSeparator;
  s.timeSeparator = timeSeparator;
  return s;
}

// One-digit minute, second and millisecond tell padded from unpadded tokens: n gives 7 and nn
// gives 07. Hour 13 becomes 1 on the 12-hour clock.
const DateTimeParts kAfternoon{2018, 5, 14, 13, 7, 4, 9};
const DateTimeParts kMidnight{2018, 5, 14, 0, 0, 0, 0};
// A single millisecond is enough to bring the time back, although hh:nn:ss shows it as 00:00:00.
const DateTimeParts kJustAfterMidnight{2018, 5, 14, 0, 0, 0, 1};
// Year 987 has to be padded to 0987 by yyyy, and hour 0 reads 12 AM.
const DateTimeParts kEarlyYear{987, 1, 2, 0, 30, 0, 0};  // a Tuesday
const DateTimeParts kNoonSunday{2018, 3, 4, 12, 5, 0, 0};
const DateTimeParts kLastMinute{2018, 12, 31, 23, 59, 0, 0};  // a Monday

TEST(DateTimeToText, ShortDateSpaceLongTimeWithoutTimeAtMidnight) {
  struct Case {
    DateTimeParts value;
    platform::FormatSettings settings;
    std::u16string text;
  };
  const Case cases[] = {
      {kAfternoon, German(), u"14.05.2018 13:07:04"},
      {kAfternoon, Launcher(u'.', u':'), u"2018-05-14 13:07:04"},
      {kAfternoon, Launcher(u'/', u'.'), u"2018-05-14 13.07.04"},  // ":" stands for the time separator
      {kMidnight, German(), u"14.05.2018"},
      {kJustAfterMidnight, German(), u"14.05.2018 00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(DateTimeToText(c.value, c.settings), c.text) << Utf16ToUtf8(c.text);
}

TEST(FormatDateTime, Tokens) {
  platform::FormatSettings s = German();
  // A separator found in neither stored format shows which marks are replaced: the slashes of
  // d/m/yy turn into dashes, while the dots of DD.MM.YYYY, and of the short date behind c, stay.
  s.dateSeparator = u'-';
  struct Case {
    std::u16string format;
    DateTimeParts value;
    std::u16string text;
  };
  const Case cases[] = {
      {u"d/m/yy", kAfternoon, u"14-5-18"},
      {u"dd/mm/yyyy", kEarlyYear, u"02-01-0987"},
      {u"DD.MM.YYYY", kAfternoon, u"14.05.2018"},
      {u"h:n:s", kAfternoon, u"13:7:4"},
      {u"hh:nn:ss.zzz", kAfternoon, u"13:07:04.009"},
      {u"z", kAfternoon, u"9"},
      {u"hh:mm", kAfternoon, u"13:07"},  // m right after an hour is the minute
      {u"h:nn am/pm", kAfternoon, u"1:07 pm"},
      {u"h:nn AM/PM", kEarlyYear, u"12:30 AM"},
      {u"h:nn Am/pM", kNoonSunday, u"12:05 pM"},
      {u"hh:nn a/p", kLastMinute, u"11:59 p"},
      {u"h A/P", kAfternoon, u"1 P"},
      {u"AM/PM hh:nn", kAfternoon, u"PM 01:07"},  // a marker before the hour makes it 12-hour too
      {u"hh:nn 'am/pm'", kAfternoon, u"13:07 am/pm"},
      {u"hh' h 'nn\" min\"", kAfternoon, u"13 h 07 min"},
      {u"c", kAfternoon, u"14.05.2018 13:07:04"},
      {u"c", kMidnight, u"14.05.2018"},
      {u"ddddd", kAfternoon, u"14.05.2018"},
      {u"yyyy-mm-dd", kAfternoon, u"2018-05-14"},
      {u"[x]", kAfternoon, u"[x]"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.format, c.value, s), c.text) << Utf16ToUtf8(c.format);
}

TEST(FormatDateTime, NamesAndDesignatorsOfTheSettings) {
  struct Case {
    std::u16string format;
    DateTimeParts value;
    bool german;
    std::u16string text;
  };
  const Case cases[] = {
      {u"dd-mmm-yy", kAfternoon, false, u"14-May-18"},
      {u"dddd, mmmm d", kAfternoon, false, u"Monday, May 14"},
      {u"ddd d mmm", kEarlyYear, false, u"Tue 2 Jan"},
      {u"ddd, d. mmmm yyyy", kNoonSunday, true, u"So, 4. M\u00E4rz 2018"},
      {u"dddd MMM", kLastMinute, true, u"Montag Dez"},
      {u"aaa aaaa", kNoonSunday, true, u"So Sonntag"},
      {u"hh:mmm", kAfternoon, true, u"13:07"},  // right after an hour, even mmm is the minute
      {u"h:nn ampm", kEarlyYear, false, u"12:30 AM"},
      {u"h:nn ampm", kNoonSunday, true, u"12:05 nachm."},
      {u"ampm hh:nn", kLastMinute, true, u"nachm. 11:59"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDateTime(c.format, c.value, c.german ? GermanNames() : German()), c.text) << Utf16ToUtf8(c.format);
}

// c stands for the short date and the long time, so settings that contain c again could expand
// without end. The exact text is left open; what counts is that the call returns and yields
// something.
TEST(FormatDateTime, SelfReferringFormatsEnd) {
  platform::FormatSettings s = German();
  s.shortDateFormat = u"c";
  s.longTimeFormat = u"c";
  EXPECT_FALSE(FormatDateTime(u"c", kAfternoon, s).empty());
}

}  // namespace
