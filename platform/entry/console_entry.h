#pragma once
#include <string>
#include <vector>

// A console program, called by the platform's entry point (wmain / main) with its arguments after the
// program name. Returns the process exit code.
int ConsoleMain(const std::vector<std::u16string>& arguments);
