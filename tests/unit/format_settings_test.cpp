/*
 * Checks the translation of date and time patterns from two sources, Windows pictures and strftime
 * formats, into Delphi's format tokens, then the search for a separator in such a format and the
 * user's settings. The tables pair each input with its exact result.
 */
#include "platform/format_settings.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "platform/format_conversion.h"

namespace {

TEST(FormatFromWindowsPicture, TranslatesToDelphiTokens) {
  struct Case {
    std::u16string picture;
    std::u16string format;
  };
  // Windows tells months from minutes by case, M against m, while the result uses m and n. Literal
  // text moves from single to double quotes, with a doubled '' becoming one apostrophe. The era
  // token gg is dropped, but the space after it remains.
  const Case cases[] = {
      {u"dd.MM.yyyy", u"dd.mm.yyyy"},
      {u"M/d/yyyy", u"m/d/yyyy"},
      {u"yyyy-MM-dd", u"yyyy-mm-dd"},
      {u"d/M/yy", u"d/m/yy"},
      {u"HH:mm:ss", u"hh:nn:ss"},
      {u"H:mm", u"h:nn"},
      {u"h:mm:ss tt", u"h:nn:ss ampm"},
      {u"tt hh:mm:ss", u"ampm hh:nn:ss"},
      {u"h:mm t", u"h:nn A/P"},
      {u"dd-MMM-yy", u"dd-mmm-yy"},
      {u"dddd, MMMM d, yyyy", u"dddd, mmmm d, yyyy"},
      {u"ddd d. MMM", u"ddd d. mmm"},
      {u"HH'h'mm", u"hh\"h\"nn"},
      {u"HH' o''clock'", u"hh\" o'clock\""},
      {u"yyyy'/'MM", u"yyyy\"/\"mm"},
      {u"gg yyyy", u" yyyy"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::FormatFromWindowsPicture(c.picture), c.format) << Utf16ToUtf8(c.picture);
}

TEST(FormatFromStrftime, TranslatesToDelphiTokens) {
  struct Case {
    std::string format;
    std::u16string converted;
  };
  // A literal letter such as the h in %Hh%M has to be quoted, or it would read as an hour token.
  // %-d and %e both give the unpadded d.
  const Case cases[] = {
      {"%d.%m.%Y", u"dd.mm.yyyy"},
      {"%m/%d/%y", u"mm/dd/yy"},
      {"%Y-%m-%d", u"yyyy-mm-dd"},
      {"%H:%M:%S", u"hh:nn:ss"},
      {"%r", u"hh:nn:ss ampm"},
      {"%I:%M:%S %p", u"hh:nn:ss ampm"},
      {"%a %d %b %Y", u"ddd dd mmm yyyy"},
      {"%A, %B %-d", u"dddd, mmmm d"},
      {"%l:%M %P", u"h:nn am/pm"},
      {"%T", u"hh:nn:ss"},
      {"%-d.%-m.%Y", u"d.m.yyyy"},
      {"%e/%m/%Y", u"d/mm/yyyy"},
      {"%Hh%M", u"hh\"h\"nn"},
      {"%F %%", u"yyyy-mm-dd %"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::FormatFromStrftime(c.format), c.converted) << c.format;
}

TEST(SeparatorOf, FirstSeparatorOutsideQuotes) {
  // The second argument is the fallback, returned when the format holds no separator, as for
  // yyyymmdd.
  EXPECT_EQ(platform::SeparatorOf(u"dd.mm.yyyy", u'/'), u'.');
  EXPECT_EQ(platform::SeparatorOf(u"hh\"h\"nn:ss", u'?'), u':');
  EXPECT_EQ(platform::SeparatorOf(u"yyyymmdd", u'/'), u'/');
}

TEST(ProcessFormatSettings, StartsAsTheUsersFormats) {
  // Formats depend on the machine, so they are only required to be filled in.
  const platform::FormatSettings user = platform::UserFormatSettings();
  EXPECT_FALSE(user.shortDateFormat.empty());
  EXPECT_FALSE(user.longTimeFormat.empty());
  for (const std::u16string& name : user.longMonthNames) EXPECT_FALSE(name.empty());
  for (const std::u16string& name : user.shortDayNames) EXPECT_FALSE(name.empty());
  // Other tests may have changed the process's formats; the separators are never changed.
  EXPECT_EQ(platform::ProcessFormatSettings().timeSeparator, user.timeSeparator);
  EXPECT_EQ(platform::ProcessFormatSettings().dateSeparator, user.dateSeparator);
}

}  // namespace
