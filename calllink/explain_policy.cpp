// The console's explain and build: the policy read from a launcher.ini on disk, the schemes from the
// registry.
#include "calllink/command.h"
#include "calllink/installed_schemes.h"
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
  return RunExplainCommand(arguments, output, LauncherPolicyReader(), RegisteredSchemesHere);
}

int RunBuildWithInstalledScheme(const Arguments& arguments, CommandOutput& output) {
  // Given first, so that a --scheme of the command line, which comes later, overrides it.
  Arguments withScheme = {u"--scheme", InstalledScheme(RegisteredSchemesHere())};
  withScheme.insert(withScheme.end(), arguments.begin(), arguments.end());
  return RunBuildCommand(withScheme, output);
}

}  // namespace calllink
