// The doctor's report of the link policy in force: Group Policy's key or launcher.ini's [Policy] section.
#pragma once

#include <string_view>
#include <vector>

#include "calllink/doctor_checks.h"
#include "launcher/policy_source.h"

namespace calllink {

// One line per rule in force (or one saying there is none), after one naming the source where a policy
// is in force or Group Policy's key exists; FAIL for a value the launcher cannot read, because it then
// refuses every link.
std::vector<Check> CheckPolicy(std::u16string_view launcherPath);
std::vector<Check> CheckPolicy(const PolicyInEffect& inEffect);

}  // namespace calllink
