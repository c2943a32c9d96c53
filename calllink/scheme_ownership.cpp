#include "calllink/scheme_ownership.h"

#include "calllink/paths.h"
#include "calllink/shell_command.h"

namespace calllink {

Owner OwnerOf(const SchemeKey& key, std::u16string_view launcherPath) {
  if (!key.exists) return Owner::kNobody;
  if (key.marker) return Owner::kUs;
  if (key.command && !launcherPath.empty() && SamePath(ProgramOf(*key.command), launcherPath)) return Owner::kUs;
  return Owner::kAnother;
}

std::u16string ProgramOf(std::u16string_view command) {
  return SplitShellCommand(command).meantProgram;
}

}  // namespace calllink
