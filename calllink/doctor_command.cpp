/*
 * Turns the options into one launcher path, runs the checks on it into a single list, a failed one
 * not stopping the rest, and takes both the report and the exit code from that list.
 */
#include "calllink/command.h"
#include "calllink/doctor_checks.h"
#include "calllink/doctor_crm_class.h"
#include "calllink/doctor_crm_settings.h"
#include "calllink/doctor_policy.h"
#include "calllink/launcher_location.h"

namespace calllink {

int RunDoctorCommand(const Arguments& arguments, CommandOutput& output) {
  bool connect = false;
  std::u16string launcher = LauncherBesideCalllink();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == u"--connect") {
      connect = true;
    } else if (arguments[i] == u"--launcher" && i + 1 < arguments.size()) {
      // A last --launcher without a path misses this branch and ends in the usage error.
      launcher = arguments[++i];
    } else {
      output.err += u"calllink doctor: unexpected \"" + arguments[i] + u"\"\n" +
                    u"usage: calllink doctor [--connect] [--launcher PATH]\n";
      return kExitUsage;
    }
  }

  std::vector<Check> checks = {CheckLauncherFile(launcher)};
  for (std::vector<Check> more : {CheckIni(launcher), CheckCrmSettings(launcher), CheckPolicy(launcher),
                                  CheckSchemes(launcher), CheckCrmClass(launcher)})
    checks.insert(checks.end(), more.begin(), more.end());
  // Only on request, as this creates the CRM object and logs on.
  if (connect) checks.push_back(CheckCrmConnection());

  output.out += FormatChecks(checks);
  return AnyFailed(checks) ? kExitFailed : kExitOk;
}

}  // namespace calllink
