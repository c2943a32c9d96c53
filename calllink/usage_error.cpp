// Apart from the command table (calllink.cpp), so that explain and build need none of the other commands.
#include "calllink/command.h"
#include "calllink/explanation_text.h"

namespace calllink {

int UsageError(CommandOutput& output, std::u16string_view command, std::u16string_view problem,
               std::u16string_view usage) {
  output.err += u"calllink " + std::u16string(command) + u": " + Plain(problem) + u"\n\n";
  output.err += usage;
  return kExitUsage;
}

}  // namespace calllink
