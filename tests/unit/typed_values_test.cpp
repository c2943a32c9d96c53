/*
 * Pins down how texts are converted to integers, floats, dates, byte arrays and lists, and how
 * TypedParamValue picks one of these conversions from a prefix such as "int(". The single
 * converters are tested first, with their accepted forms and exact error messages; the
 * TypedParamValue tests then rely on the same rules and messages for the argument in parentheses.
 * ErrorOf turns a thrown error into a comparable value. The decimal separator is process-wide
 * state, so tests that read floats set it through DecimalSeparator, which puts the old one back.
 */
#include "values/typed_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/error.h"
#include "platform/format_settings.h"

namespace {

// LONG as the automation API has it (32 bits), not the C library's long.
constexpr LONG kLongMax = std::numeric_limits<LONG>::max();
constexpr LONG kLongMin = std::numeric_limits<LONG>::min();

struct Caught {
  std::u16string className;
  std::u16string message;
};

// Returns "<no error>" when the action succeeds, so a conversion that wrongly accepts its text
// fails the comparison of class names. Exceptions other than Error pass through.
Caught ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return {error.ClassName(), error.Message()};
  }
  return {u"<no error>", u""};
}

// Dereferences the result of EncodeDateTime without a check, so the arguments must form a valid
// date and time.
DATE Date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return *EncodeDateTime({y, mo, d, h, mi, s, ms});
}

// Reads a byte array variant into a vector. A wrong type is only recorded as a failure and does
// not stop the function, hence the test for null before the array is used.
std::vector<BYTE> Bytes(const Variant& value) {
  EXPECT_EQ(value.Type(), VT_ARRAY | VT_UI1);
  std::vector<BYTE> bytes;
  SAFEARRAY* array = value.Array();
  if (!array) return bytes;
  EXPECT_EQ(SafeArrayView(array).LowerBound(), 0);
  // An empty array with lower bound 0 has the upper bound -1, so the loop does not run. This form
  // suits only arrays that end well below the largest LONG.
  for (LONG i = 0; i <= SafeArrayView(array).UpperBound(); ++i) bytes.push_back(SafeArrayView(array).GetByte(i));
  return bytes;
}

// Sets the process's decimal separator for one test.
class DecimalSeparator {
 public:
  // The old separator is read in the initializer list, before the body overwrites it.
  explicit DecimalSeparator(char16_t separator) : saved_(platform::ProcessFormatSettings().decimalSeparator) {
    platform::ProcessFormatSettings().decimalSeparator = separator;
  }
  // Restores the separator when the scope ends, also when a failed ASSERT leaves the test early,
  // so that later tests are not affected.
  ~DecimalSeparator() { platform::ProcessFormatSettings().decimalSeparator = saved_; }

 private:
  char16_t saved_;
};

// The text appears between the quotes exactly as it was passed in, with its spaces.
std::u16string IntegerMessage(std::u16string_view text) {
  return u"'" + std::u16string(text) + u"' ist kein gültiger Integerwert";
}
std::u16string FloatMessage(std::u16string_view text) {
  return u"'" + std::u16string(text) + u"' ist kein gültiger Gleitkommawert";
}

// Hexadecimal digits follow `$`, `x` or `0x` and fill the 32 bits as a pattern, so $FFFFFFFF is
// -1, while decimal numbers must lie within the signed range. Leading zeros do not count towards
// the width: $000000001 has nine digits and is still 1. A minus sign may precede the prefix.
TEST(StrToInt32, ConvertsDecimalAndHexadecimal) {
  const struct {
    std::u16string_view text;
    std::int32_t value;
  } cases[] = {
      {u"42", 42},
      {u"  42", 42},
      {u"+42", 42},
      {u"-42", -42},
      {u"007", 7},
      {u"2147483647", 2147483647},
      {u"-2147483648", -2147483647 - 1},
      {u"$2A", 42},
      {u"x2a", 42},
      {u"X2A", 42},
      {u"0x2A", 42},
      {u"0X2a", 42},
      {u"-$2A", -42},
      {u"$FFFFFFFF", -1},
      {u"$7FFFFFFF", 2147483647},
      {u"$80000000", -2147483647 - 1},
      {u"$000000001", 1},
      {u"0", 0},
      {u"-0", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToInt32(c.text), c.value) << std::string(c.text.begin(), c.text.end());
}

// Leading spaces are skipped, but a trailing space or a leading tab is an error. 2147483648 is one
// above the signed maximum, and $100000000 needs 33 bits.
TEST(StrToInt32, RejectsWithTheConversionError) {
  for (std::u16string_view text : {u"", u" ", u"42 ", u"+", u"-", u"$", u"0x", u"x", u"4 2", u"2147483648",
                                   u"-2147483649", u"$100000000", u"1.5", u"12a", u"$G", u"--1", u"\t1"}) {
    const Caught caught = ErrorOf([&] { StrToInt32(text); });
    EXPECT_EQ(caught.className, u"EConvertError");
    EXPECT_EQ(caught.message, IntegerMessage(text));
  }
}

// Unlike the integers, floats may have spaces on both sides. Digits may be missing on one side of
// the separator, and a number too small for a double, such as 1e-400, becomes 0 without an error.
TEST(StrToFloat, ConvertsWithTheProcessDecimalSeparator) {
  const struct {
    char16_t separator;
    std::u16string_view text;
    double value;
  } cases[] = {
      {u'.', u"1.5", 1.5},
      {u'.', u" 1.5 ", 1.5},
      {u'.', u"-1.5", -1.5},
      {u'.', u"+2", 2.0},
      {u'.', u".5", 0.5},
      {u'.', u"5.", 5.0},
      {u'.', u"1e3", 1000.0},
      {u'.', u"1.5E-2", 0.015},
      {u'.', u"2e+2", 200.0},
      {u',', u"1,5", 1.5},
      {u',', u"-0,25e1", -2.5},
      {u'.', u"1e-400", 0.0},
      {u'.', u"1.7976931348623157e308", 1.7976931348623157e308},
  };
  for (const auto& c : cases) {
    // Lives for one pass of the loop, so the separator is restored before the next case sets its
    // own.
    DecimalSeparator separator(c.separator);
    EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.value) << std::string(c.text.begin(), c.text.end());
  }
}

// Only the current separator is accepted, so "1.5" fails under a comma. Too large a number is an
// error, in contrast to one too small, and so are the words inf and nan and hexadecimal floats.
TEST(StrToFloat, RejectsWithTheConversionError) {
  const struct {
    char16_t separator;
    std::u16string_view text;
  } cases[] = {
      {u',', u"1.5"},   {u'.', u"1,5"},   {u'.', u""},       {u'.', u" "},
      {u'.', u"."},     {u'.', u"-"},     {u'.', u"1e"},     {u'.', u"1e+"},
      {u'.', u"1.2.3"}, {u'.', u"1 000"}, {u'.', u"inf"},    {u'.', u"nan"},
      {u'.', u"0x1p3"}, {u'.', u"1e999"}, {u'.', u"-1e999"}, {u'.', u"1e99999999999"},
  };
  for (const auto& c : cases) {
    DecimalSeparator separator(c.separator);
    const Caught caught = ErrorOf([&] { StrToFloat(c.text); });
    EXPECT_EQ(caught.className, u"EConvertError");
    EXPECT_EQ(caught.message, FloatMessage(c.text));
  }
}

// Numbers longer than the usual few digits, read to the same value and judged out of range alike.
TEST(StrToFloat, ReadsLongNumbers) {
  DecimalSeparator separator(u'.');
  // Eighty zeros shift the value far from what the exponent alone suggests: "2", the zeros and
  // e-100 make 2e80 * 1e-100 = 2e-20, and "0.", the zeros and 1e100 make 1e-81 * 1e100 = 1e19.
  const std::u16string zeros(80, u'0');
  const struct {
    std::u16string text;
    double value;
  } cases[] = {
      {zeros + u"1.5", 1.5},
      {u"-" + zeros + u"2" + zeros + u"e-100", -2e-20},
      {u"0." + zeros + u"1e100", 1e19},
      {u"0." + zeros + u"1e-300", 0.0},
      {u"-0." + zeros + u"1e-300", -0.0},
  };
  for (const auto& c : cases) {
    const double value = StrToFloat(c.text);
    EXPECT_DOUBLE_EQ(value, c.value) << std::string(c.text.begin(), c.text.end());
    // -0.0 and 0.0 compare equal, so the sign of a number that underflowed needs its own check.
    EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << std::string(c.text.begin(), c.text.end());
  }
  // Both are too large only when digits and exponent are taken together: 1e-81 * 1e400 = 1e319,
  // and 1e80 * 1e300 = 1e380.
  for (const std::u16string& text : {u"0." + zeros + u"1e400", u"1" + zeros + u"e300"})
    EXPECT_EQ(ErrorOf([&] { StrToFloat(text); }).message, FloatMessage(text));
}

// Fields are found by position, so the characters between them may be anything. The fraction
// counts as milliseconds: .5 is 500, and .1239 is cut to 123, not rounded. A zone suffix is
// ignored, so +02:00 does not shift the time. Before day zero, 1899-12-30, the time still counts
// away from zero: 6:00 on the day before is -1.25.
TEST(IsoDateTimeToDateTime, ReadsFixedPositionsAndFractions) {
  const struct {
    std::u16string_view text;
    DATE value;
  } cases[] = {
      {u"2018-05-14T13:27:41", Date(2018, 5, 14, 13, 27, 41)},
      {u"2018-05-14 13:27:41", Date(2018, 5, 14, 13, 27, 41)},
      {u"2018x05x14x13x27x41", Date(2018, 5, 14, 13, 27, 41)},
      {u"2018-05-14T13:27:41.123", Date(2018, 5, 14, 13, 27, 41, 123)},
      {u"2018-05-14T13:27:41.5", Date(2018, 5, 14, 13, 27, 41, 500)},
      {u"2018-05-14T13:27:41.12", Date(2018, 5, 14, 13, 27, 41, 120)},
      {u"2018-05-14T13:27:41.12Z", Date(2018, 5, 14, 13, 27, 41, 120)},
      {u"2018-05-14T13:27:41.123Z", Date(2018, 5, 14, 13, 27, 41, 123)},
      {u"2018-05-14T13:27:41.1239", Date(2018, 5, 14, 13, 27, 41, 123)},
      {u"2018-05-14T13:27:41.007", Date(2018, 5, 14, 13, 27, 41, 7)},
      {u"2018-05-14T13:27:41.", Date(2018, 5, 14, 13, 27, 41)},
      {u"2018-05-14T13:27:41.Z", Date(2018, 5, 14, 13, 27, 41)},
      {u"2018-05-14T13:27:41Z", Date(2018, 5, 14, 13, 27, 41)},
      {u"2018-05-14T13:27:41+02:00", Date(2018, 5, 14, 13, 27, 41)},
      {u"0001-01-01T00:00:00", Date(1, 1, 1)},
      {u"9999-12-31T23:59:59.999", Date(9999, 12, 31, 23, 59, 59, 999)},
      {u"1899-12-29T06:00:00", -1.25},
      // Each field is read as StrToInt reads it: spaces, a sign and hexadecimal as well as plain digits.
      {u"$7E2-05-14T+9:x1: 7", Date(2018, 5, 14, 9, 1, 7)},
      {u"2018- 5-14T-0:00:00", Date(2018, 5, 14)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsoDateTimeToDateTime(c.text), c.value) << std::string(c.text.begin(), c.text.end());
}

// The message quotes the whole text even when a single field is at fault, so the integer error
// from "ab" or "4 " must not come through. An hour of -1 reads as a number and fails on its range,
// and year 0 does not exist.
TEST(IsoDateTimeToDateTime, RejectsWithItsOwnMessage) {
  for (std::u16string_view text :
       {u"2018-05-14T24:00:00", u"2018-05-14T13:60:00", u"2018-05-14T13:27:60", u"2018-02-30T00:00:00", u"2018-05-14",
        u"2018-05-14T13:27", u"", u"abcd-05-14T13:27:41", u"2018-05-14T-1:27:41", u"0000-01-01T00:00:00",
        u"2018-05-14T0x:27:41", u"2018-05-14T13:27:4 "}) {
    const Caught caught = ErrorOf([&] { IsoDateTimeToDateTime(text); });
    EXPECT_EQ(caught.className, u"EConvertError");
    EXPECT_EQ(caught.message, u"StrToDateTimeISO - incorrect time-format (" + std::u16string(text) + u")");
  }
}

// What follows the tenth character is ignored, so a time may be attached. A field may start with a
// space: " 201" is the year 201.
TEST(IsoDateToDateTime, ReadsFixedPositions) {
  EXPECT_EQ(IsoDateToDateTime(u"2018-05-14"), Date(2018, 5, 14));
  EXPECT_EQ(IsoDateToDateTime(u"2018/05/14T13:27:41"), Date(2018, 5, 14));
  EXPECT_EQ(IsoDateToDateTime(u"2024-02-29"), Date(2024, 2, 29));
  EXPECT_EQ(IsoDateToDateTime(u" 201-05-14"), Date(201, 5, 14));
  // In "2018-5-14" the missing zero moves the later characters, so the month is read as "5-" and
  // fails.
  for (std::u16string_view text :
       {u"2018-02-30", u"2023-02-29", u"2018-13-01", u"2018-05-", u"", u"2018-5-14", u"0000-01-01"}) {
    const Caught caught = ErrorOf([&] { IsoDateToDateTime(text); });
    EXPECT_EQ(caught.className, u"EConvertError");
    EXPECT_EQ(caught.message, u"StrToDateISO - no correct time-format : \"" + std::u16string(text) + u"\"");
  }
}

// Two digits make one byte, in either case, so 32 digits give 16 bytes with indices 0 to 15. An
// empty text gives a byte array without elements.
TEST(HexToByteArray, ConvertsPairsOfDigits) {
  EXPECT_EQ(Bytes(HexToByteArray(u"0A1B")), (std::vector<BYTE>{0x0A, 0x1B}));
  EXPECT_EQ(Bytes(HexToByteArray(u"ff00aB")), (std::vector<BYTE>{0xFF, 0x00, 0xAB}));
  EXPECT_EQ(Bytes(HexToByteArray(u"")), std::vector<BYTE>{});
  const Variant guid = HexToByteArray(u"00112233445566778899AABBCCDDEEFF");
  EXPECT_EQ(Bytes(guid).size(), 16u);
  EXPECT_EQ(SafeArrayView(guid.Array()).UpperBound(), 15);
}

// An odd length has a message of its own. "0A 1" and "0x0A" have an even length and fail on the
// characters instead; a prefix is not accepted here.
TEST(HexToByteArray, RejectsWithVariantErrors) {
  const struct {
    std::u16string_view text;
    std::u16string_view message;
  } cases[] = {
      {u"0A1", u"Fehler bei der Variant-Konvertierung: Ungerade Anzahl Zeichen."},
      {u"G0", u"Text is no hex string"},
      {u"0A 1", u"Text is no hex string"},
      {u"0x0A", u"Text is no hex string"},
  };
  for (const auto& c : cases) {
    const Caught caught = ErrorOf([&] { HexToByteArray(c.text); });
    EXPECT_EQ(caught.className, u"EVariantError");
    EXPECT_EQ(caught.message, c.message);
  }
}

// The two characters are removed without a look at them, so "XY" does as well as "0x". A text
// shorter than that gives an empty array, and what remains must still have an even number of
// digits.
TEST(HexGuidToVariant, DropsTheFirstTwoCharactersUnexamined) {
  EXPECT_EQ(Bytes(HexGuidToVariant(u"0x0A1B")), (std::vector<BYTE>{0x0A, 0x1B}));
  EXPECT_EQ(Bytes(HexGuidToVariant(u"XY0A1B")), (std::vector<BYTE>{0x0A, 0x1B}));
  EXPECT_EQ(Bytes(HexGuidToVariant(u"0x")), std::vector<BYTE>{});
  EXPECT_EQ(Bytes(HexGuidToVariant(u"0")), std::vector<BYTE>{});
  EXPECT_EQ(ErrorOf([] { HexGuidToVariant(u"0x0A1"); }).className, u"EVariantError");
}

// An empty array gives the bare prefix "0x", whereas a value that is not an array gives an empty
// text.
TEST(VariantGuidToHex, WritesUpperCaseDigits) {
  EXPECT_EQ(VariantGuidToHex(HexToByteArray(u"0a1b")), u"0x0A1B");
  EXPECT_EQ(VariantGuidToHex(HexToByteArray(u"00112233445566778899aabbccddeeff")),
            u"0x00112233445566778899AABBCCDDEEFF");
  EXPECT_EQ(VariantGuidToHex(HexToByteArray(u"")), u"0x");
  EXPECT_EQ(VariantGuidToHex(Variant()), u"");
  EXPECT_EQ(VariantGuidToHex(Variant::FromString(u"0x0A1B")), u"");
  EXPECT_EQ(VariantGuidToHex(Variant::MissingParameter()), u"");

  // Variant elements, and a lower bound other than 0.
  SafeArray array = SafeArray::CreateVector(VT_VARIANT, 5, 3);
  array.PutVariant(5, Variant::FromInt32(10));
  array.PutVariant(6, Variant::FromInt32(0x1234));
  array.PutVariant(7, Variant::FromInt32(-1));
  // The variant takes over the array, so `array` is not used after the move.
  EXPECT_EQ(VariantGuidToHex(Variant::FromArray(std::move(array))), u"0x0A1234FFFFFFFF");

  // Plain integer elements are read with their own width.
  SafeArray longs = SafeArray::CreateVector(VT_I4, 0, 2);
  std::int32_t values[] = {0x0A, -2};
  // Goes through the C function, which takes the address of the value for integer elements and
  // copies as many bytes as the element type has.
  for (LONG i = 0; i < 2; ++i) ASSERT_EQ(SafeArrayPutElement(longs.Get(), &i, &values[i]), S_OK);
  EXPECT_EQ(VariantGuidToHex(Variant::FromArray(std::move(longs))), u"0x0AFFFFFFFE");
  SafeArray shorts = SafeArray::CreateVector(VT_I2, 0, 1);
  std::int16_t minusOne = -1;
  LONG first = 0;
  ASSERT_EQ(SafeArrayPutElement(shorts.Get(), &first, &minusOne), S_OK);
  // Four digits, because the element has 16 bits; widened to 32 bits first, -1 would give eight.
  EXPECT_EQ(VariantGuidToHex(Variant::FromArray(std::move(shorts))), u"0xFFFF");
}

// Arrays from the CRM may have any bounds: one ending at the largest LONG, an empty one starting at
// the smallest.
TEST(VariantGuidToHex, WalksArraysAtTheEndsOfTheBoundRange) {
  // The last index is the largest LONG, so a loop that increments before it compares would
  // overflow here.
  SafeArray last = SafeArray::CreateVector(VT_UI1, kLongMax - 1, 2);
  last.PutByte(kLongMax - 1, 0x0A);
  last.PutByte(kLongMax, 0x1B);
  EXPECT_EQ(VariantGuidToHex(Variant::FromArray(std::move(last))), u"0x0A1B");
  SafeArray variants = SafeArray::CreateVector(VT_VARIANT, kLongMax, 1);
  variants.PutVariant(kLongMax, Variant::FromInt32(0xFE));
  EXPECT_EQ(VariantGuidToHex(Variant::FromArray(std::move(variants))), u"0xFE");
  // The upper bound of this empty array wraps to the largest LONG, so a walk by bounds instead of
  // by count would read elements that do not exist.
  EXPECT_EQ(VariantGuidToHex(Variant::FromArray(SafeArray::CreateVector(VT_UI1, kLongMin, 0))), u"0x");
  EXPECT_EQ(VariantGuidToHex(Variant::FromArray(SafeArray::CreateVector(VT_VARIANT, kLongMin, 0))), u"0x");
}

// Two neighbouring commas enclose an empty piece, and a single comma gives two of them. The empty
// text is the exception, with no piece at all. Spaces are kept.
TEST(CommaListToArray, KeepsEmptyPieces) {
  const struct {
    std::u16string_view text;
    std::vector<std::u16string> pieces;
  } cases[] = {
      {u"a,,b", {u"a", u"", u"b"}}, {u"", {}}, {u"a", {u"a"}}, {u",", {u"", u""}}, {u" a , b", {u" a ", u" b"}},
  };
  for (const auto& c : cases) {
    const Variant list = CommaListToArray(c.text);
    ASSERT_EQ(list.Type(), VT_ARRAY | VT_VARIANT);
    EXPECT_EQ(SafeArrayView(list.Array()).LowerBound(), 0);
    std::vector<std::u16string> pieces;
    // For the empty list the upper bound is -1, so nothing is read.
    for (LONG i = 0; i <= SafeArrayView(list.Array()).UpperBound(); ++i)
      pieces.push_back(SafeArrayView(list.Array()).GetVariant(i).AsString());
    EXPECT_EQ(pieces, c.pieces) << std::string(c.text.begin(), c.text.end());
  }
}

// The type name goes up to the first parenthesis and is compared without regard to case; the
// argument runs from there to the next parenthesis. Either kind ends both parts, so "int(4(2))"
// gives 4 and "int)5(" gives 5, and the closing one may be missing.
TEST(TypedParamValue, ConvertsTypedTexts) {
  // With a comma as the separator, "float(1,5)" shows that the comma belongs to the number and
  // does not split the argument.
  DecimalSeparator separator(u',');
  const struct {
    std::u16string_view text;
    VARTYPE type;
    double number;  // the integer, double or date; unused for strings
  } cases[] = {
      {u"date(2018-05-14)", VT_DATE, Date(2018, 5, 14)},
      {u"DATE(2018-05-14)", VT_DATE, Date(2018, 5, 14)},
      {u"datetime(2018-05-14T13:27:41.123)", VT_DATE, Date(2018, 5, 14, 13, 27, 41, 123)},
      {u"DateTime(2018-05-14 13:27:41)", VT_DATE, Date(2018, 5, 14, 13, 27, 41)},
      {u"datetime(2018-05-14T09:00:00", VT_DATE, Date(2018, 5, 14, 9)},
      {u"int(42)", VT_I4, 42},
      {u"int( 42)", VT_I4, 42},
      {u"int($2A)", VT_I4, 42},
      {u"INT(-7)", VT_I4, -7},
      {u"int(4(2))", VT_I4, 4},
      {u"int)5(", VT_I4, 5},
      {u"float(1,5)", VT_R8, 1.5},
      {u"float(-2)", VT_R8, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    const Variant value = TypedParamValue(c.text);
    ASSERT_EQ(value.Type(), c.type);
    // The getter is chosen by the expected type, which the ASSERT above has already confirmed.
    const double number = c.type == VT_DATE ? value.AsDate() : c.type == VT_I4 ? value.AsInt32() : value.AsDouble();
    EXPECT_EQ(number, c.number);
  }
  EXPECT_EQ(Bytes(TypedParamValue(u"guid(0x0A1B)")), (std::vector<BYTE>{0x0A, 0x1B}));
  EXPECT_EQ(Bytes(TypedParamValue(u"GUID(XY0A1B)")), (std::vector<BYTE>{0x0A, 0x1B}));
}

// Without a parenthesis, or with something before it that is no known type name, the text comes
// back whole. Spaces are not trimmed from the name, so " int(5)" is a string, and so is "int 5)",
// whose name would be "int 5".
TEST(TypedParamValue, KeepsOtherTextsAsStrings) {
  for (std::u16string_view text :
       {u"hello(world)", u"hello", u"(5)", u"", u" int(5)", u"int", u"2018-05-14", u"in(t)", u"int 5)"}) {
    const Variant value = TypedParamValue(text);
    ASSERT_EQ(value.Type(), VT_BSTR) << std::string(text.begin(), text.end());
    EXPECT_EQ(value.AsString(), text);
  }
}

// Once the type name is recognised, a bad argument is an error and does not fall back to a string.
// The message quotes the argument alone, not the type name or the parentheses.
TEST(TypedParamValue, PassesArgumentErrorsOn) {
  DecimalSeparator separator(u',');
  const struct {
    std::u16string_view text;
    std::u16string_view className;
    std::u16string message;
  } cases[] = {
      {u"int()", u"EConvertError", IntegerMessage(u"")},
      {u"int(42 )", u"EConvertError", IntegerMessage(u"42 ")},
      {u"int(", u"EConvertError", IntegerMessage(u"")},
      {u"float(1.5)", u"EConvertError", FloatMessage(u"1.5")},
      {u"float(1e999)", u"EConvertError", FloatMessage(u"1e999")},
      {u"date(2018-02-30)", u"EConvertError", u"StrToDateISO - no correct time-format : \"2018-02-30\""},
      {u"datetime(2018-05-14T24:00:00)", u"EConvertError",
       u"StrToDateTimeISO - incorrect time-format (2018-05-14T24:00:00)"},
      {u"guid(0x0A1)", u"EVariantError", u"Fehler bei der Variant-Konvertierung: Ungerade Anzahl Zeichen."},
      {u"guid(0xZZ)", u"EVariantError", u"Text is no hex string"},
  };
  for (const auto& c : cases) {
    const Caught caught = ErrorOf([&] { TypedParamValue(c.text); });
    EXPECT_EQ(caught.className, c.className) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(caught.message, c.message);
  }
}

}  // namespace
