// The doctor's report of the link policy in force: Group Policy's key or launcher.ini's [Policy] section.
#pragma once

#include <string_view>
#include <vector>

#include "calllink/doctor_checks.h"
#include "launcher/policy_source.h"

namespace calllink {

// One line per rule in force (or one saying there is none), after one naming the source where a policy
// is in force or Group Policy's key exists; FAIL for each key the launcher does not know, each value it
// cannot read and a source it cannot read, because it then refuses every link; WARN for a section of the
// INI whose name is close to Policy ([Polcy]) and for an allow-list that allows nothing.
std::vector<Check> CheckPolicy(std::u16string_view launcherPath);
std::vector<Check> CheckPolicy(const PolicyInEffect& inEffect);
// A section name one or two typing errors away from "Policy", or beginning with "Polic" ([Policies]);
// not "Policy" itself.
bool IsCloseToPolicySection(std::u16string_view name);

}  // namespace calllink
