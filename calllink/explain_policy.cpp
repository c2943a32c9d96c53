// The console explain's policy: read from a launcher.ini on disk.
#include "calllink/command.h"
#include "calllink/launcher_location.h"
#include "launcher/ini_path.h"
#include "launcher/policy_in_force.h"
#include "platform/file_system.h"

namespace calllink {

PolicyReader LauncherPolicyReader() {
  return [](const std::u16string* iniPath, LinkPolicy& policy, std::u16string& problem) {
    if (iniPath && !platform::FileExists(*iniPath)) {
      problem = u"there is no file \"" + *iniPath + u"\"";
      return false;
    }
    policy = ReadLinkPolicy(iniPath ? *iniPath : IniPathForModule(LauncherBesideCalllink()));
    return true;
  };
}

int RunExplainWithLauncherPolicy(const Arguments& arguments, CommandOutput& output) {
  return RunExplainCommand(arguments, output, LauncherPolicyReader());
}

}  // namespace calllink
