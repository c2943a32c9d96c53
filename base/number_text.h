// Doubles as decimal text and back, worked out with exact integer arithmetic, so that every build (the
// C++ library's floating-point conversions differ between them, or are missing) reads and writes the
// same numbers.
#pragma once

#include <string>
#include <string_view>

// The double nearest to digits × 10^exponent, ties to the even one: +infinity at or beyond the point
// where IEEE rounding overflows, 0 below half the smallest double. `digits` are ASCII decimal digits,
// leading zeros allowed; none is 0.
double DecimalToDouble(std::string_view digits, long long exponent);

// The shortest decimal text that DecimalToDouble reads back as `value` (finite), laid out as printf's %f
// or %e, whichever is shorter, %f on a tie: "1.5", "100", "1e+20", "1e-05", "-0".
std::string ShortestDecimal(double value);
