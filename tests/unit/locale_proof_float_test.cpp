// float(...) values written so that every decimal separator reads them alike.
#include "calllink/locale_proof_float.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "platform/format_settings.h"
#include "values/typed_values.h"

namespace {

// The separator goes and the exponent makes up for it: 1.5E3 becomes 15E2, one decimal place
// lowering the exponent by one, and -0.050 also loses its outer zeros and becomes -5E-2.
TEST(LocaleProofFloat, WritesDigitsAndAnExponentThatReadTheSameUnderEverySeparator) {
  const struct {
    std::u16string value;
    std::u16string written;
    double number;
  } cases[] = {
      {u"float(2.75)", u"float(275E-2)", 2.75},   {u"float(2,75)", u"float(275E-2)", 2.75},
      {u"FLOAT(-0.050)", u"float(-5E-2)", -0.05}, {u"float(+12.0)", u"float(12)", 12},
      {u"float(1.5E3)", u"float(15E2)", 1500},    {u"float(1,25e-2)", u"float(125E-4)", 0.0125},
      {u"float(.5)", u"float(5E-1)", 0.5},        {u"float(3.)", u"float(3)", 3},
      {u"float(0.000)", u"float(0)", 0},          {u"float(100.25)", u"float(10025E-2)", 100.25},
  };
  platform::FormatSettings& settings = platform::ProcessFormatSettings();
  const char16_t saved = settings.decimalSeparator;
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.value));
    const std::optional<std::u16string> written = calllink::LocaleProofFloat(c.value);
    ASSERT_TRUE(written);
    EXPECT_EQ(Utf16ToUtf8(*written), Utf16ToUtf8(c.written));
    // TypedParamValue is given no separator, so the settings are switched under it; both readings
    // must give the same number.
    for (const char16_t separator : {u'.', u','}) {
      settings.decimalSeparator = separator;
      EXPECT_DOUBLE_EQ(TypedParamValue(*written).Get().dblVal, c.number);
    }
  }
  // Without this the comma, last in the list, would stay set after the loop.
  settings.decimalSeparator = saved;
}

TEST(LocaleProofFloat, LeavesWhatHasNoSeparatorOrIsNoFloatAlone) {
  // Near misses count as no float: two separators, a space after the bracket, text behind it, an
  // exponent without digits.
  for (const std::u16string_view value :
       {u"float(275E-2)", u"float(3)", u"2.75", u"int(2.75)", u"float(2.75) Stück", u"float(2.7.5)", u"float(a.b)",
        u"float( 2.75)", u"float(2.75E)", u"float(.)", u"xfloat(2.75)"})
    EXPECT_FALSE(calllink::LocaleProofFloat(value)) << Utf16ToUtf8(value);
}

}  // namespace
