/*
 * Moves the decimal separator of a float(...) text into an exponent by editing characters only, so
 * no digit is lost to binary rounding. A single index walks sign, digits, separator, fraction and
 * exponent in that order, and text that does not fit gives none.
 */
#include "calllink/locale_proof_float.h"

#include <string>

#include "values/typed_values.h"

namespace calllink {
namespace {

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

std::u16string Decimal(long long value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

}  // namespace

std::optional<std::u16string> LocaleProofFloat(std::u16string_view value) {
  if (TypeWordOf(value) != u"float" || value.empty() || value.back() != u')') return std::nullopt;
  const std::size_t open = value.find(u'(');
  const std::u16string_view number = value.substr(open + 1, value.size() - open - 2);
  std::size_t i = 0;
  std::u16string sign;
  if (i < number.size() && (number[i] == u'+' || number[i] == u'-')) {
    if (number[i] == u'-') sign = u"-";
    ++i;
  }
  std::u16string digits;
  while (i < number.size() && IsDigit(number[i])) digits += number[i++];
  if (i == number.size() || (number[i] != u'.' && number[i] != u',')) return std::nullopt;
  ++i;
  long long exponent = 0;
  while (i < number.size() && IsDigit(number[i])) {
    digits += number[i++];
    // Each fraction digit joins the whole digits and lowers the exponent by one: 2.75 gives digits
    // 275 and exponent -2.
    --exponent;
  }
  if (digits.empty()) return std::nullopt;
  if (i < number.size() && (number[i] == u'E' || number[i] == u'e')) {
    ++i;
    bool negative = false;
    if (i < number.size() && (number[i] == u'+' || number[i] == u'-')) negative = number[i++] == u'-';
    if (i == number.size()) return std::nullopt;
    long long written = 0;
    for (; i < number.size() && IsDigit(number[i]); ++i) {
      written = written * 10 + (number[i] - u'0');
      // Tested after each digit, so a long exponent stops here before it can overflow.
      if (written > 100000) return std::nullopt;
    }
    exponent += negative ? -written : written;
  }
  if (i != number.size()) return std::nullopt;
  // 002.50 is 25E-1: no zeros the number does not need.
  const std::size_t first = digits.find_first_not_of(u'0');
  // Zero loses its sign and exponent: -0.00 becomes float(0).
  if (first == std::u16string::npos) return u"float(0)";
  digits.erase(0, first);
  // 10.0 arrives as 100 with exponent -1 and leaves as float(1E1).
  while (digits.size() > 1 && digits.back() == u'0') {
    digits.pop_back();
    ++exponent;
  }
  return u"float(" + sign + digits + (exponent == 0 ? u"" : u"E" + Decimal(exponent)) + u")";
}

}  // namespace calllink
