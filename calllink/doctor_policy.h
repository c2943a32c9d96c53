// The doctor's report of the link policy in launcher.ini's [Policy] section.
#pragma once

#include <string_view>
#include <vector>

#include "calllink/doctor_checks.h"

namespace calllink {

// One line per rule in force (or one saying there is none); FAIL for each key the launcher does not know,
// each value it cannot read and an INI file it cannot read, because it then refuses every link; WARN for
// a section whose name is close to Policy ([Polcy]) and for an allow-list that allows nothing.
std::vector<Check> CheckPolicy(std::u16string_view launcherPath);
// A section name one or two typing errors away from "Policy", or beginning with "Polic" ([Policies]);
// not "Policy" itself.
bool IsCloseToPolicySection(std::u16string_view name);

}  // namespace calllink
