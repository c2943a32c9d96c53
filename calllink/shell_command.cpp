#include "calllink/shell_command.h"

#include "base/text.h"

namespace calllink {
namespace {

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Blank-separated pieces; a double quote starts or ends a run in which blanks do not separate.
std::vector<std::u16string> SplitArguments(std::u16string_view text) {
  std::vector<std::u16string> arguments;
  std::u16string current;
  bool inQuotes = false, inArgument = false;
  for (char16_t c : text) {
    if (IsBlank(c) && !inQuotes) {
      if (inArgument) arguments.push_back(std::move(current));
      current.clear();
      inArgument = false;
      continue;
    }
    if (c == u'"') inQuotes = !inQuotes;
    current += c;
    inArgument = true;
  }
  if (inArgument) arguments.push_back(std::move(current));
  return arguments;
}

// The end of the first piece that ends in ".exe" before a blank or the end (CreateProcess tries the
// pieces up to each blank in turn); none without one. A path holds no quote and no %1: the arguments have
// begun there.
std::size_t EndOfMeantProgram(std::u16string_view command) {
  constexpr std::u16string_view kExe = u".exe";
  command = command.substr(0, std::min(command.find(u'"'), command.find(u"%1")));
  for (std::size_t at = 0; at + kExe.size() <= command.size(); ++at) {
    const std::size_t after = at + kExe.size();
    if (EqualsIgnoringAsciiCase(command.substr(at, kExe.size()), kExe) &&
        (after == command.size() || IsBlank(command[after])))
      return after;
  }
  return std::u16string_view::npos;
}

}  // namespace

std::u16string LauncherOpenCommand(std::u16string_view launcherPath) {
  return u"\"" + std::u16string(launcherPath) + u"\" \"%1\"";
}

ShellCommand SplitShellCommand(std::u16string_view command) {
  command = TrimBlanks(command);
  ShellCommand split;
  std::size_t rest;
  if (!command.empty() && command.front() == u'"') {
    const std::size_t close = command.find(u'"', 1);
    split.programQuoted = close != std::u16string_view::npos;
    split.program = std::u16string(command.substr(1, split.programQuoted ? close - 1 : std::u16string_view::npos));
    split.meantProgram = split.program;
    rest = split.programQuoted ? close + 1 : command.size();
  } else {
    const std::size_t blank = std::min(command.find_first_of(u" \t"), command.size());
    split.program = std::u16string(command.substr(0, blank));
    const std::size_t meant = EndOfMeantProgram(command);
    rest = meant == std::u16string_view::npos || meant < blank ? blank : meant;
    split.meantProgram = std::u16string(command.substr(0, rest));
  }
  split.arguments = SplitArguments(command.substr(rest));
  return split;
}

}  // namespace calllink
