#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
// Splits a command line: runs of characters 1..32 separate arguments; a double quote starts a quoted
// run up to the next double quote in which those characters stay; quotes are removed and quoted and
// unquoted pieces join; no escape character; a pair of double quotes at the start of an argument is
// skipped, so "" alone is no argument.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);
#ifdef _WIN32
// The process's own command line, unsplit, as the system keeps it. (POSIX programs receive theirs split.)
std::u16string ProcessCommandLine();
#endif
}  // namespace platform
