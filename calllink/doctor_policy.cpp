#include "calllink/doctor_policy.h"

#include "launcher/ini_path.h"
#include "launcher/policy_in_force.h"

namespace calllink {

std::vector<Check> CheckPolicy(std::u16string_view launcherPath) {
  return CheckPolicy(ReadPolicyInEffect(IniPathForModule(launcherPath)));
}

std::vector<Check> CheckPolicy(const PolicyInEffect& inEffect) {
  const LinkPolicy& policy = inEffect.policy;
  const bool groupPolicy = inEffect.source != PolicySource::kIni;
  std::vector<Check> checks;
  if (groupPolicy)
    checks.push_back({Verdict::kOk, u"Policy: from " + inEffect.sourceName +
                                        u", which every copy of the launcher obeys; launcher.ini's [Policy] is "
                                        u"not read"});
  else if (policy.Restricts())
    checks.push_back({Verdict::kOk, u"Policy: from " + inEffect.sourceName});
  if (!policy.Restricts()) {
    checks.push_back({Verdict::kOk, u"Policy: none, links may use every command, table and component"});
    return checks;
  }
  const std::size_t first = checks.size();
  for (const std::u16string& line : DescribeLinkPolicy(policy)) checks.push_back({Verdict::kOk, u"Policy: " + line});
  if (policy.unreadable)
    checks[first] = {Verdict::kFail, u"Policy: " + policy.unreadable->first + u"=" + policy.unreadable->second +
                                         u" cannot be read, so the launcher refuses every link; see docs/deploy.md "
                                         u"for the keys and their values"};
  return checks;
}

}  // namespace calllink
