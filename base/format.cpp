/*
 * Fills the first "%s" in a copy of the pattern; without one, the copy returns unchanged.
 */
#include "base/format.h"

std::u16string FormatMessageWith(std::u16string_view pattern, std::u16string_view argument) {
  std::u16string result(pattern);
  if (auto at = result.find(u"%s"); at != std::u16string::npos) result.replace(at, 2, argument);
  return result;
}
