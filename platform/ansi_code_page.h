#pragma once
#include <string>
#include <string_view>

namespace platform {
// Converts to the system's ANSI code page (POSIX: the locale's character set) without best-fit
// mapping: a character the code page lacks becomes the default character "?".
std::string ToAnsiCodePage(std::u16string_view text);
}  // namespace platform
