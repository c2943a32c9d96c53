// The error texts a piece of code shows the user. The POSIX build writes its message boxes, and the lines
// meant for a debugger, to standard error, one line each; this collects them.
#pragma once

#include <functional>
#include <string>

// Everything `run` wrote to standard error.
std::string ShownErrors(const std::function<void()>& run);
