// The Windows entry point: a GUI-subsystem program without a window of its own.
#include <windows.h>

#include "launcher/launcher.h"
#include "platform/command_line.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // The raw command line, split by the rules links are written for, not by the C runtime's rules.
  const std::vector<std::u16string> arguments = platform::SplitCommandLine(platform::ProcessCommandLine());
  std::optional<std::u16string> firstArgument;
  if (arguments.size() > 1) firstArgument = arguments[1];
  return LauncherMain(firstArgument);
}
