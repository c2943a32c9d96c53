/*
 * Compares the project's number conversions, ShortestDecimal and DecimalToDouble, with the
 * standard library's on chosen edge cases and on repeatable pseudo-random input. Writing is held
 * against to_chars and reading against strtod. A last test joins the two directions: it takes the
 * written text apart into digits and exponent and expects the reader to return exactly the double
 * it started from.
 */
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

// The C++ library of this (POSIX) build converts correctly; the web build's has no floating-point
// to_chars/from_chars at all. These tests hold the project's own conversions to this library's results,
// so that every build prints and reads what this one does.
namespace {

// A fixed sequence of 64-bit values (xorshift), the same on every run.
class Bits {
 public:
  std::uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }

 private:
  // Must start at a value other than zero: shifts and exclusive-ors of zero give zero, so the
  // sequence would never leave it. Being a fixed start, it also makes a failure repeatable.
  std::uint64_t state_ = 0x9E3779B97F4A7C15u;
};

// Copies the bytes because reading an integer through a double pointer is undefined behaviour. The
// result may be an infinity or a NaN, so callers filter with std::isfinite.
double FromBits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string LibraryShortest(double value) {
  char buffer[64];
  // Without a precision argument to_chars writes the shortest text that reads back as the same
  // double. That needs at most 24 characters, and no terminator is written, so the end comes from
  // result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The reference for digits times ten to the exponent: "15" and -1 become "15e-1", which is 1.5.
// Empty digits stand for zero and get an explicit "0", as strtod would not accept "e0" as a
// number. Results too large come back as infinity.
double LibraryRead(const std::string& digits, long long exponent) {
  const std::string text = (digits.empty() ? std::string("0") : digits) + "e" + std::to_string(exponent);
  return std::strtod(text.c_str(), nullptr);
}

std::vector<double> EdgeValues() {
  std::vector<double> values = {0.1,
                                0.2,
                                0.3,
                                1.5,
                                1.0 / 3,
                                2.0 / 3,
                                100,
                                123456,
                                1e15,
                                1e16,
                                1e20,
                                1e21,
                                1e22,
                                1e23,
                                1e-4,
                                1e-5,
                                0.001,
                                5e-324,
                                1e-323,
                                2.2250738585072014e-308,
                                2.2250738585072009e-308,
                                1.7976931348623157e308,
                                9007199254740993.0,
                                123456789012345680000.0,
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::denorm_min()};
  // At a power of two the neighbour below is usually only half as far away as the one above, so
  // the range of decimals that read back is lopsided, a classic trap for shortest output. The
  // exponents run from the smallest subnormal up to nearly the largest double.
  for (int k = -1074; k <= 1023; k += 7) values.push_back(std::ldexp(1.0, k));  // powers of two
  // std::pow need not return the nearest double to the power of ten. That does no harm, since both
  // sides are given the same value.
  for (int k = -323; k <= 308; k += 3) values.push_back(std::pow(10.0, k));
  return values;
}

TEST(ShortestDecimalTest, WritesWhatTheLibraryWritesForEdgeValues) {
  for (double value : EdgeValues()) {
    EXPECT_EQ(ShortestDecimal(value), LibraryShortest(value)) << LibraryShortest(value);
    EXPECT_EQ(ShortestDecimal(-value), LibraryShortest(-value));
  }
}

TEST(ShortestDecimalTest, WritesWhatTheLibraryWritesForAnyBitPattern) {
  Bits bits;
  for (int i = 0; i < 10000; ++i) {
    const double value = FromBits(bits.Next());
    // Patterns with all exponent bits set are infinities or NaNs, about one in 2048, and are
    // skipped.
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(ShortestDecimal(value), LibraryShortest(value));
  }
}

TEST(ShortestDecimalTest, WritesZeroWithItsSign) {
  // Compared as text, because 0.0 == -0.0 holds and a comparison of the numbers would miss a lost
  // sign.
  EXPECT_EQ(ShortestDecimal(0.0), "0");
  EXPECT_EQ(ShortestDecimal(-0.0), "-0");
}

TEST(DecimalToDoubleTest, ReadsHardCasesAsTheLibraryDoes) {
  const struct {
    // The digits carry neither sign nor point; the value is digits times ten to the exponent.
    const char* digits;
    long long exponent;
  } cases[] = {
      {"", 0},
      {"000", 5},
      {"15", -1},
      {"9007199254740993", 0},      // halfway between two doubles: the even one
      {"9007199254740995", 0},      // halfway: the even one is above
      {"22250738585072011", -324},  // just below the smallest normal
      {"24703282292062327", -340},  // just below half the smallest subnormal: 0
      {"24703282292062328", -340},  // just above: the smallest subnormal
      {"247032822920623272088284396434110686182529901307162382212792841250337753635104375932649918180817996"
       "189898282347722858865463328355177969898199387398005390939063150356595155702263922908583924491051844"
       "359318028499365361525003193704576782492193656236698636584807570015857692699037063119282795585513329"
       "278343384093519780155312465972635795746227664652728272200563740064854999770965994704540208281662262"
       "378573934507363390079677619305775067401763246736009689513405355374585166611342237666786041621596804"
       "619144672918403005300575308490487653917113865916462395249126236538818796362393732804238910186723484"
       "976682350898633885879256283027559956575244555072551893136908362547791869486679949683240497058210285"
       "131854513962138377228261454376934125320985913276672363281255",
       -1074},                     // a whisker above half the smallest subnormal
      {"17976931348623157", 292},  // the largest double
      {"17976931348623158", 292},  // still the largest
      {"17976931348623159", 292},  // beyond: infinity
      {"1", 309},
      {"1", -324},
      {"1", -325},
      {"123456789012345678901234567890", -10},
      {"7", 22},
      {"7", -22},
      {"1234567890123456", 22},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecimalToDouble(c.digits, c.exponent), LibraryRead(c.digits, c.exponent))
        << c.digits << "e" << c.exponent;
}

TEST(DecimalToDoubleTest, ReadsAnyDigitsAsTheLibraryDoes) {
  Bits bits;
  for (int i = 0; i < 20000; ++i) {
    // Between 1 and 40 digits, leading zeros included. A double holds about 17, so many inputs
    // have digits that matter only for rounding.
    std::string digits(1 + bits.Next() % 40, '0');
    for (char& c : digits) c = static_cast<char>('0' + bits.Next() % 10);
    // Gives -370 to 329, which reaches past both ends of the double range, so underflow to zero
    // and overflow to infinity are met as well.
    const long long exponent = static_cast<long long>(bits.Next() % 700) - 370;
    ASSERT_EQ(DecimalToDouble(digits, exponent), LibraryRead(digits, exponent)) << digits << "e" << exponent;
  }
}

TEST(DecimalToDoubleTest, ReadsBackEveryShortestDecimal) {
  Bits bits;
  for (int i = 0; i < 5000; ++i) {
    // The sign is dropped because the digits passed to the reader have no place for one.
    const double value = std::fabs(FromBits(bits.Next()));
    if (!std::isfinite(value)) continue;
    std::string text = ShortestDecimal(value);
    long long exponent = 0;
    // Turns the text back into digits and exponent. For "1.5e-7" the exponent is -7 and the text
    // is cut to "1.5"; one digit follows the point, so the exponent becomes -8 and the digits
    // "15". The exponent part must be cut first, or its characters would be counted as decimals.
    if (const std::size_t e = text.find('e'); e != std::string::npos) {
      exponent = std::stoll(text.substr(e + 1));
      text.resize(e);
    }
    if (const std::size_t point = text.find('.'); point != std::string::npos) {
      exponent -= static_cast<long long>(text.size() - point - 1);
      text.erase(point, 1);
    }
    ASSERT_EQ(DecimalToDouble(text, exponent), value) << ShortestDecimal(value);
  }
}

}  // namespace
