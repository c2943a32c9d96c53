/*
 * Runs the register and unregister commands up to the point where the registry is changed. Both
 * parse the options first, then ask whether the system has a classes registry, then open the hive
 * to change and the opposite one and hand them to RegisterScheme or UnregisterScheme, whose exit
 * code they return. Messages collect in the CommandOutput.
 */
#include <memory>
#include <string_view>

#include "calllink/command.h"
#include "calllink/launcher_location.h"
#include "calllink/scheme.h"
#include "calllink/scheme_registration.h"
#include "platform/file_system.h"
#include "platform/registry.h"

namespace calllink {
namespace {

struct Options {
  std::u16string scheme = kDefaultScheme;
  bool allUsers = false;
};

// Reads [--scheme S] [--all-users]; false (with the message in `output`) for anything else.
bool ParseOptions(std::u16string_view command, const Arguments& arguments, Options& options, CommandOutput& output) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::u16string& argument = arguments[i];
    if (argument == u"--all-users") {
      options.allUsers = true;
    } else if (argument == u"--scheme" && i + 1 < arguments.size()) {
      // Steps over the value so that the loop does not read it as an argument; a final --scheme
      // without one ends in the usage message.
      options.scheme = arguments[++i];
    } else if (argument.starts_with(u"--scheme=")) {
      options.scheme = argument.substr(9);
    } else {
      output.err += u"calllink " + std::u16string(command) + u": unexpected \"" + argument + u"\"\n" +
                    u"usage: calllink " + std::u16string(command) + u" [--scheme S] [--all-users]\n";
      return false;
    }
  }
  // After the loop, so the last --scheme counts and an empty "--scheme=" is caught. Only the form
  // is tested here; reserved names are left to RegisterScheme.
  if (std::optional<std::u16string> problem = SchemeProblem(options.scheme)) {
    output.err += u"calllink " + std::u16string(command) + u": " + *problem + u"\n";
    return false;
  }
  return true;
}

bool RegistryAvailable(std::u16string_view command, CommandOutput& output) {
  if (platform::ClassesRegistryAvailable()) return true;
  output.err += u"calllink " + std::u16string(command) +
                u": URL schemes are registered on Windows only; on this system start the launcher with the link "
                u"as its argument: launcher 'tarnvik://edit/ADDRESS/0x...'\n";
  return false;
}

// The hive the command writes, and the other one, which it reads too.
struct Hives {
  std::unique_ptr<ClassesStore> target, other;
};
Hives HivesFor(const Options& options) {
  const platform::ClassesHive target =
      options.allUsers ? platform::ClassesHive::kMachine : platform::ClassesHive::kUser;
  const platform::ClassesHive other = options.allUsers ? platform::ClassesHive::kUser : platform::ClassesHive::kMachine;
  return {SystemClassesStore(target), SystemClassesStore(other)};
}

}  // namespace

int RunRegisterCommand(const Arguments& arguments, CommandOutput& output) {
  Options options;
  if (!ParseOptions(u"register", arguments, options, output)) return kExitUsage;
  if (!RegistryAvailable(u"register", output)) return kExitFailed;
  const std::u16string launcher = LauncherBesideCalllink();
  // Without this test links would be bound to a program that does not exist. Unregister has no
  // such test, so a registration can still be removed once the launcher is gone.
  if (!platform::FileExists(launcher)) {
    output.err += u"calllink register: there is no launcher here (" + launcher +
                  u"): keep calllink.exe in the launcher's folder\n";
    return kExitFailed;
  }
  // The unique_ptrs in hives must live through the call below, which gets only references.
  const Hives hives = HivesFor(options);
  return RegisterScheme(*hives.target, *hives.other, options.scheme, launcher, output);
}

int RunUnregisterCommand(const Arguments& arguments, CommandOutput& output) {
  Options options;
  if (!ParseOptions(u"unregister", arguments, options, output)) return kExitUsage;
  if (!RegistryAvailable(u"unregister", output)) return kExitFailed;
  const Hives hives = HivesFor(options);
  return UnregisterScheme(*hives.target, *hives.other, options.scheme, LauncherBesideCalllink(), output);
}

}  // namespace calllink
