#include "platform/command_line.h"

namespace platform {
namespace {

bool IsSeparator(char16_t c) {
  return c >= 1 && c <= 32;
}

// Reads one argument from `pos` on and moves `pos` past it.
std::u16string NextArgument(std::u16string_view line, std::size_t& pos) {
  const std::size_t n = line.size();
  for (;;) {
    while (pos < n && IsSeparator(line[pos])) ++pos;
    if (pos + 1 < n && line[pos] == u'"' && line[pos + 1] == u'"')
      pos += 2;
    else
      break;
  }
  std::u16string argument;
  while (pos < n && line[pos] != 0 && !IsSeparator(line[pos])) {
    if (line[pos] == u'"') {
      ++pos;
      while (pos < n && line[pos] != 0 && line[pos] != u'"') argument.push_back(line[pos++]);
      if (pos < n && line[pos] == u'"') ++pos;
    } else {
      argument.push_back(line[pos++]);
    }
  }
  return argument;
}

}  // namespace

// The program name comes first and is kept even when empty; after it, the first empty argument ends
// the list, as the runtime's argument count does.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine) {
  std::vector<std::u16string> arguments;
  std::size_t pos = 0;
  arguments.push_back(NextArgument(commandLine, pos));
  for (;;) {
    std::u16string argument = NextArgument(commandLine, pos);
    if (argument.empty()) break;
    arguments.push_back(std::move(argument));
  }
  if (arguments.size() == 1 && arguments[0].empty()) arguments.clear();
  return arguments;
}

}  // namespace platform
