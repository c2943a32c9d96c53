#include "calllink/scheme_ownership.h"

#include "calllink/paths.h"
#include "calllink/shell_command.h"

namespace calllink {

Owner OwnerOf(const SchemeKey& key, std::u16string_view launcherPath) {
  if (!key.exists) return Owner::kNobody;
  const auto startsLauncher = [&key](std::u16string_view path) {
    return key.command && !path.empty() && SamePath(ProgramOf(*key.command), path);
  };
  // The marker stays when another program rewrites only the command: then the key is that program's
  // now. A marked key without a command is a registration of ours that lost it.
  if (key.marker)
    return !key.command || startsLauncher(*key.marker) || startsLauncher(launcherPath) ? Owner::kUs : Owner::kAnother;
  return startsLauncher(launcherPath) ? Owner::kUs : Owner::kAnother;
}

std::u16string ProgramOf(std::u16string_view command) {
  return SplitShellCommand(command).meantProgram;
}

}  // namespace calllink
