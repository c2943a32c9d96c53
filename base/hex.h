// Hexadecimal digits, read and written one way everywhere.
#pragma once

#include <array>

namespace hex_internal {
// The value of each ASCII character as a digit of either case; -1 for any other character.
inline constexpr auto kDigitValues = [] {
  std::array<signed char, 128> values{};
  for (int c = 0; c < 128; ++c) {
    values[c] = c >= '0' && c <= '9'   ? static_cast<signed char>(c - '0')
                : c >= 'a' && c <= 'f' ? static_cast<signed char>(c - 'a' + 10)
                : c >= 'A' && c <= 'F' ? static_cast<signed char>(c - 'A' + 10)
                                       : static_cast<signed char>(-1);
  }
  return values;
}();
}  // namespace hex_internal

// The value 0..15 of a hexadecimal digit of either case, or -1 when `c` is not one.
constexpr int HexDigitValue(char16_t c) {
  return c < 128 ? hex_internal::kDigitValues[c] : -1;
}

// The digits by value, in upper case, as the programs write bytes, escapes and identifiers.
inline constexpr char16_t kUpperHexDigits[] = u"0123456789ABCDEF";
