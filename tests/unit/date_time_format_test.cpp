#include "logging/date_time_format.h"

#include <gtest/gtest.h>

#include "platform/text.h"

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

platform::FormatSettings Launcher(char16_t dateSeparator, char16_t timeSeparator) {
  platform::FormatSettings s = German();
  s.shortDateFormat = u"yyyy-mm-dd";
  s.longTimeFormat = u"hh:nn:ss";
  s.dateSeparator = dateSeparator;
  s.timeSeparator = timeSeparator;
  return s;
}

const DateTimeParts kAfternoon{2018, 5, 14, 13, 7, 4, 9};
const DateTimeParts kMidnight{2018, 5, 14, 0, 0, 0, 0};
const DateTimeParts kJustAfterMidnight{2018, 5, 14, 0, 0, 0, 1};
const DateTimeParts kEarlyYear{987, 1, 2, 0, 30, 0, 0};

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
      {u"h a/p", kAfternoon, u"1 p"},
      {u"hh ampm", kAfternoon, u"01 PM"},
      {u"hh' h 'nn\" min\"", kAfternoon, u"13 h 07 min"},
      {u"c", kAfternoon, u"14.05.2018 13:07:04"},
      {u"c", kMidnight, u"14.05.2018"},
      {u"ddddd", kAfternoon, u"14.05.2018"},
      {u"yyyy-mm-dd", kAfternoon, u"2018-05-14"},
      {u"[x]", kAfternoon, u"[x]"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.format, c.value, s), c.text) << Utf16ToUtf8(c.format);
}

TEST(FormatDateTime, SelfReferringFormatsEnd) {
  platform::FormatSettings s = German();
  s.shortDateFormat = u"c";
  s.longTimeFormat = u"c";
  EXPECT_FALSE(FormatDateTime(u"c", kAfternoon, s).empty());
}

}  // namespace
