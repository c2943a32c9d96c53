#include "calllink/shell_command.h"

#include "base/text.h"
#include "calllink/paths.h"

namespace calllink {
namespace {

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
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
    rest = split.programQuoted ? close + 1 : command.size();
  } else {
    rest = std::min(command.find_first_of(u" \t"), command.size());
    split.program = std::u16string(command.substr(0, rest));
  }
  split.arguments = std::u16string(TrimBlanks(command.substr(rest)));
  return split;
}

bool StartsProgramNamed(std::u16string_view command, std::u16string_view fileName) {
  return EqualsIgnoringAsciiCase(FileNameOf(SplitShellCommand(command).program), fileName);
}

}  // namespace calllink
