#include "calllink/command.h"

namespace calllink {

// Placeholder until the command is written.
int RunBuildCommand(const Arguments&, CommandOutput& output) {
  output.err += u"calllink: \"build\" is not available yet\n";
  return kExitUsage;
}

}  // namespace calllink
