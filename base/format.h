#pragma once
#include <string>
#include <string_view>

// Puts `argument` in place of the first "%s" of a fixed message. The argument is never read as a
// format itself, so user text with "%" in it comes out as written.
std::u16string FormatMessageWith(std::u16string_view pattern, std::u16string_view argument);
