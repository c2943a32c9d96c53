/*
 * Runs the command into a CommandOutput, then writes its non-empty texts to the console, output
 * before errors, and hands back the exit code.
 */
#include "calllink/main.h"

#include "calllink/command.h"
#include "platform/console.h"

int ConsoleMain(const std::vector<std::u16string>& arguments) {
  calllink::CommandOutput output;
  const int exitCode = calllink::RunCalllink(arguments, output);
  if (!output.out.empty()) platform::ConsoleWrite(platform::ConsoleStream::kOutput, output.out);
  if (!output.err.empty()) platform::ConsoleWrite(platform::ConsoleStream::kError, output.err);
  return exitCode;
}
