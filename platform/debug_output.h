#pragma once
#include <string_view>

namespace platform {
// The debugger output (OutputDebugString). POSIX: standard error, each line prefixed "[debug] ".
void DebugOutputAnsi(std::string_view text);
void DebugOutputWide(std::u16string_view text);
}  // namespace platform
