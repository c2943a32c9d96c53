#pragma once
#include <optional>
#include <string>

// The program, called by the platform's entry point (wWinMain / main) with the first command-line
// argument, if any. Returns the process exit code.
int LauncherMain(const std::optional<std::u16string>& firstArgument);
