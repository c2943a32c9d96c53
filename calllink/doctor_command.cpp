#include "calllink/command.h"

namespace calllink {

// Placeholder until the command is written.
int RunDoctorCommand(const Arguments&, CommandOutput& output) {
  output.err += u"calllink: \"doctor\" is not available yet\n";
  return kExitUsage;
}

}  // namespace calllink
