#include "calllink/command.h"

namespace calllink {

// Placeholder until the command is written.
int RunExplainCommand(const Arguments&, CommandOutput& output) {
  output.err += u"calllink: \"explain\" is not available yet\n";
  return kExitUsage;
}

}  // namespace calllink
