// Standard output and error of a console program.
#pragma once

#include <string_view>

namespace platform {

enum class ConsoleStream { kOutput, kError };

// Writes text as it stands: on a Windows console through WriteConsoleW, so every character shows;
// redirected to a file or pipe (and always on POSIX) as UTF-8.
void ConsoleWrite(ConsoleStream stream, std::u16string_view text);

}  // namespace platform
