// The command Windows runs for a link of a registered scheme (the key's shell\open\command).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace calllink {

// "<launcher>" "%1": the program quoted, and the link quoted, so that a link with spaces stays one
// argument ("%1" without quotes cuts "NAME=Neu Partner" after "Neu").
std::u16string LauncherOpenCommand(std::u16string_view launcherPath);

// A command split as CreateProcess splits it. A quoted program ends at its closing quote. An unquoted
// one ends at the first blank, so C:\Program Files\Tarnvik Launcher\launcher.exe "%1" starts
// C:\Program.exe when that exists; `meantProgram` is then the text up to the ".exe" that the writer
// had in mind, and the arguments follow it.
struct ShellCommand {
  std::u16string program;  // what Windows tries first, without its quotes
  bool programQuoted = false;
  std::u16string meantProgram;  // the same as `program`, unless an unquoted path holds blanks
  // The arguments as written, quotes kept: "%1" and %1 differ, and that difference matters.
  std::vector<std::u16string> arguments;

  // An unquoted path with blanks: Windows may start another program (C:\Program.exe) instead.
  bool ProgramPathIsAmbiguous() const { return !programQuoted && meantProgram != program; }
};
ShellCommand SplitShellCommand(std::u16string_view command);

}  // namespace calllink
