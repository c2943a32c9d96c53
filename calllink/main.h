#pragma once
#include <string>
#include <vector>

// calllink, called by its entry point (wmain / main in entry-win32.cpp / entry-posix.cpp) with its
// arguments after the program name. Returns the process exit code.
int ConsoleMain(const std::vector<std::u16string>& arguments);
