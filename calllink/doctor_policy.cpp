/*
 * Reads the policy from the INI beside the given launcher and turns it into report lines, one
 * saying that nothing is restricted or one for each described rule.
 */
#include "calllink/doctor_policy.h"

#include "launcher/ini_path.h"
#include "launcher/policy_in_force.h"

namespace calllink {

std::vector<Check> CheckPolicy(std::u16string_view launcherPath) {
  const LinkPolicy policy = ReadLinkPolicy(IniPathForModule(launcherPath));
  std::vector<Check> checks;
  if (!policy.Restricts()) {
    checks.push_back({Verdict::kOk, u"Policy: none, links may use every command, table and component"});
    return checks;
  }
  for (const std::u16string& line : DescribeLinkPolicy(policy)) checks.push_back({Verdict::kOk, u"Policy: " + line});
  // Replaces the first line instead of adding one, so it relies on DescribeLinkPolicy having
  // returned at least one line for such a policy.
  if (policy.unreadable)
    checks.front() = {Verdict::kFail, u"Policy: " + policy.unreadable->first + u"=" + policy.unreadable->second +
                                          u" cannot be read, so the launcher refuses every link; see docs/deploy.md "
                                          u"for the keys and their values"};
  return checks;
}

}  // namespace calllink
