// The command Windows runs for a link of a registered scheme (the key's shell\open\command).
#pragma once

#include <string>
#include <string_view>

namespace calllink {

// "<launcher>" "%1": the program quoted, and the link quoted, so that a link with spaces stays one
// argument ("%1" without quotes cuts "NAME=Neu Partner" after "Neu").
std::u16string LauncherOpenCommand(std::u16string_view launcherPath);

// A command split into its program and the rest.
struct ShellCommand {
  std::u16string program;  // without its quotes
  bool programQuoted = false;
  std::u16string arguments;  // the rest, without the blanks around it
};
ShellCommand SplitShellCommand(std::u16string_view command);

// Whether the command starts a program of this file name (launcher.exe), wherever it lies.
bool StartsProgramNamed(std::u16string_view command, std::u16string_view fileName);

}  // namespace calllink
