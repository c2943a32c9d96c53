#include "calllink/command.h"

namespace calllink {

// Placeholder until the command is written.
int RunRegisterCommand(const Arguments&, CommandOutput& output) {
  output.err += u"calllink: \"register\" is not available yet\n";
  return kExitUsage;
}

// Placeholder until the command is written.
int RunUnregisterCommand(const Arguments&, CommandOutput& output) {
  output.err += u"calllink: \"unregister\" is not available yet\n";
  return kExitUsage;
}

}  // namespace calllink
