#pragma once
#include <optional>
#include <string>

// The program, called by its entry point (wWinMain / main in entry-win32.cpp / entry-posix.cpp) with the
// first command-line argument, if any. Returns the process exit code.
int LauncherMain(const std::optional<std::u16string>& firstArgument);
