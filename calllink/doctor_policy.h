// The doctor's report of the link policy in launcher.ini's [Policy] section.
#pragma once

#include <string_view>
#include <vector>

#include "calllink/doctor_checks.h"

namespace calllink {

// One line per rule in force (or one saying there is none); FAIL for a value the launcher cannot read,
// because it then refuses every link.
std::vector<Check> CheckPolicy(std::u16string_view launcherPath);

}  // namespace calllink
