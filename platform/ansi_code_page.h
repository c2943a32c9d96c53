#pragma once
#include <string>
#include <string_view>

namespace platform {
// Converts to the system's ANSI code page (POSIX: the locale's character set) with the converter's
// defaults: a best-fit character where one exists, else the default character "?".
std::string ToAnsiCodePage(std::u16string_view text);
}  // namespace platform
