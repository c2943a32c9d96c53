#include "base/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// A non-negative integer of any size, in 32-bit limbs, least significant first, no leading zero limbs.
class BigInteger {
 public:
  explicit BigInteger(std::uint64_t value = 0) {
    for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value));
  }

  // this = this × factor + addend; factor is never 0.
  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend = 0) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  void MultiplyByPowerOfFive(long long exponent) {
    constexpr std::uint32_t kFiveToThe13 = 1220703125;
    for (; exponent >= 13; exponent -= 13) MultiplyAdd(kFiveToThe13);
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= 5;
    if (rest != 1) MultiplyAdd(rest);
  }

  void ShiftLeft(long long bits) {
    if (limbs_.empty() || bits <= 0) return;
    const unsigned part = static_cast<unsigned>(bits % 32);
    if (part != 0) {
      std::uint32_t carry = 0;
      for (std::uint32_t& limb : limbs_) {
        const std::uint32_t out = limb >> (32 - part);
        limb = (limb << part) | carry;
        carry = out;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0u);
  }

  // Divides by `divisor` and returns the remainder.
  std::uint32_t DivideSmall(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      const std::uint64_t current = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    return static_cast<std::uint32_t>(remainder);
  }

  bool IsZero() const { return limbs_.empty(); }

  friend int Compare(const BigInteger& a, const BigInteger& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;)
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    return 0;
  }

 private:
  std::vector<std::uint32_t> limbs_;
};

BigInteger FromDigits(std::string_view digits) {
  BigInteger value;
  for (std::size_t i = 0; i < digits.size();) {
    const std::size_t take = std::min<std::size_t>(9, digits.size() - i);
    std::uint32_t chunk = 0, scale = 1;
    for (std::size_t k = 0; k < take; ++k, scale *= 10)
      chunk = chunk * 10 + static_cast<std::uint32_t>(digits[i + k] - '0');
    value.MultiplyAdd(scale, chunk);
    i += take;
  }
  return value;
}

std::string ToDigits(BigInteger value) {
  if (value.IsZero()) return "0";
  std::string reversed;
  while (!value.IsZero()) {
    std::uint32_t chunk = value.DivideSmall(1000000000);
    for (int k = 0; k < 9; ++k, chunk /= 10) reversed += static_cast<char>('0' + chunk % 10);
  }
  while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
  return std::string(reversed.rbegin(), reversed.rend());
}

// A positive finite double as m × 2^e with a whole m; `narrowBelow` when the next double down is half
// as far away as the next one up (m a power of two above the subnormals).
struct Binary {
  std::uint64_t m;
  long long e;
  bool narrowBelow;
};

Binary Decompose(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const long long biased = static_cast<long long>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) return {fraction, -1074, false};
  return {fraction | std::uint64_t{1} << 52, biased - 1075, fraction == 0 && biased > 1};
}

// The sign of digits × 10^exponent − k × 2^twos, exactly.
int CompareExact(const BigInteger& digits, long long exponent, std::uint64_t k, long long twos) {
  BigInteger left = digits, right(k);
  if (exponent >= 0)
    left.MultiplyByPowerOfFive(exponent);
  else
    right.MultiplyByPowerOfFive(-exponent);
  const long long shift = exponent - twos;
  if (shift >= 0)
    left.ShiftLeft(shift);
  else
    right.ShiftLeft(-shift);
  return Compare(left, right);
}

constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Within a few units in the last place of digits × 10^exponent, never 0 or infinite.
double Approximate(std::string_view digits, long long exponent) {
  const std::size_t taken = std::min<std::size_t>(digits.size(), 19);
  std::uint64_t leading = 0;
  for (std::size_t i = 0; i < taken; ++i) leading = leading * 10 + static_cast<std::uint64_t>(digits[i] - '0');
  long long scale = exponent + static_cast<long long>(digits.size() - taken);
  double x = static_cast<double>(leading);
  // In steps that keep the intermediate value inside the range of a double.
  for (; scale > 0; scale -= std::min(scale, 300LL)) x *= std::pow(10.0, static_cast<double>(std::min(scale, 300LL)));
  for (; scale < 0; scale += std::min(-scale, 300LL)) x /= std::pow(10.0, static_cast<double>(std::min(-scale, 300LL)));
  return std::clamp(x, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max());
}

// Enough digits to decide any rounding of a double (its exact expansions have at most 767).
constexpr std::size_t kMaxSignificantDigits = 800;

// A decimal rounded to `count` significant digits, to the nearest (ties to even) or, with `up`, to the
// next one up; trailing zeros dropped.
struct Decimal {
  std::string digits;
  long long exponent;
};

Decimal RoundToDigits(const std::string& exact, long long exponent, std::size_t count, bool up) {
  Decimal result{exact.substr(0, count), exponent};
  if (exact.size() > count) {
    result.exponent += static_cast<long long>(exact.size() - count);
    const bool restNonZero = exact.find_first_not_of('0', count) != std::string::npos;
    const char next = exact[count];
    const bool beyondHalf = exact.find_first_not_of('0', count + 1) != std::string::npos;
    const bool roundUp =
        up ? restNonZero : next > '5' || (next == '5' && (beyondHalf || (result.digits.back() - '0') % 2 == 1));
    if (roundUp) {
      std::size_t i = result.digits.size();
      while (i > 0 && result.digits[i - 1] == '9') result.digits[--i] = '0';
      if (i == 0) {
        result.digits = "1";
        result.exponent += static_cast<long long>(count);
      } else {
        ++result.digits[i - 1];
      }
    }
  }
  while (result.digits.size() > 1 && result.digits.back() == '0') {
    result.digits.pop_back();
    ++result.exponent;
  }
  return result;
}

// printf's %f or %e of digits × 10^exponent (no trailing zeros in digits), whichever is shorter. A
// whole number is written in %f with all of its digits (`wholeDigits`, when it is one): as short as the
// rounded digits and zeros, and nearer.
std::string Layout(const Decimal& decimal, const std::string& wholeDigits) {
  const std::string& digits = decimal.digits;
  const long long count = static_cast<long long>(digits.size());
  const long long point = count - 1 + decimal.exponent;  // the power of ten of the first digit

  std::string scientific(1, digits[0]);
  if (count > 1) scientific.append(".").append(digits, 1);
  const long long magnitude = point < 0 ? -point : point;
  scientific += point < 0 ? "e-" : "e+";
  if (magnitude < 10) scientific += '0';
  scientific += std::to_string(magnitude);

  std::string fixed;
  if (decimal.exponent > 0 && !wholeDigits.empty())
    fixed = wholeDigits;
  else if (decimal.exponent >= 0)
    fixed = digits + std::string(static_cast<std::size_t>(decimal.exponent), '0');
  else if (point >= 0)
    fixed = digits.substr(0, static_cast<std::size_t>(point + 1)) + "." +
            digits.substr(static_cast<std::size_t>(point + 1));
  else
    fixed = "0." + std::string(static_cast<std::size_t>(-point - 1), '0') + digits;
  return fixed.size() <= scientific.size() ? fixed : scientific;
}

}  // namespace

double DecimalToDouble(std::string_view digits, long long exponent) {
  const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size());
  digits.remove_prefix(first);
  if (digits.empty()) return 0;
  const std::size_t last = digits.find_last_not_of('0');
  exponent += static_cast<long long>(digits.size() - last - 1);
  digits = digits.substr(0, last + 1);

  // Digits beyond those that can matter stand for what they are: something more than the digits kept.
  std::string kept;
  if (digits.size() > kMaxSignificantDigits) {
    kept.assign(digits.substr(0, kMaxSignificantDigits - 1)).push_back('1');
    exponent += static_cast<long long>(digits.size() - kMaxSignificantDigits);
    digits = kept;
  }

  // The value lies in [10^(point - 1), 10^point).
  const long long point = static_cast<long long>(digits.size()) + exponent;
  if (point > 309) return std::numeric_limits<double>::infinity();
  if (point <= -324) return 0;

  if (digits.size() <= 15 && exponent >= -22 && exponent <= 22) {
    // Both operands exact, so the one IEEE operation rounds correctly.
    double value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return exponent >= 0 ? value * kExactPowersOfTen[exponent] : value / kExactPowersOfTen[-exponent];
  }

  // From an approximation, one double at a time, until the value lies between the halfway points to
  // both neighbours; on a halfway point the even one wins.
  const BigInteger exact = FromDigits(digits);
  double x = Approximate(digits, exponent);
  for (;;) {
    const Binary b = Decompose(x);
    const int above = CompareExact(exact, exponent, 2 * b.m + 1, b.e - 1);
    if (above > 0 || (above == 0 && b.m % 2 == 1)) {
      if (x == std::numeric_limits<double>::max()) return std::numeric_limits<double>::infinity();
      x = std::nextafter(x, std::numeric_limits<double>::infinity());
      continue;
    }
    const int below = b.narrowBelow ? CompareExact(exact, exponent, 4 * b.m - 1, b.e - 2)
                                    : CompareExact(exact, exponent, 2 * b.m - 1, b.e - 1);
    if (below < 0 || (below == 0 && b.m % 2 == 1)) {
      x = std::nextafter(x, 0.0);
      if (x == 0) return 0;
      continue;
    }
    return x;
  }
}

std::string ShortestDecimal(double value) {
  const std::string sign = std::signbit(value) ? "-" : "";
  value = std::fabs(value);
  if (value == 0) return sign + "0";

  // The double's exact value as digits × 10^exponent.
  const Binary b = Decompose(value);
  BigInteger whole(b.m);
  long long exponent = 0;
  if (b.e >= 0) {
    whole.ShiftLeft(b.e);
  } else {
    whole.MultiplyByPowerOfFive(-b.e);
    exponent = b.e;
  }
  const std::string exact = ToDigits(whole);

  Decimal decimal;
  for (std::size_t count = 1; count <= 17; ++count) {
    decimal = RoundToDigits(exact, exponent, count, false);
    if (DecimalToDouble(decimal.digits, decimal.exponent) == value) break;
    // Just above a power of two the neighbour below is nearer, so the nearest decimal of this length
    // may fall outside while the next one up still reads back.
    if (b.narrowBelow) {
      decimal = RoundToDigits(exact, exponent, count, true);
      if (DecimalToDouble(decimal.digits, decimal.exponent) == value) break;
    }
  }
  return sign + Layout(decimal, exponent == 0 ? exact : std::string());
}
