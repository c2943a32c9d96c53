// The doctor's report of launcher.ini's [Crm] section: how long a busy CRM is waited for, and how long
// a call may take.
#pragma once

#include <string_view>
#include <vector>

#include "calllink/doctor_checks.h"

namespace calllink {

// One line per key that is set: OK with what the launcher does with it, WARN for a value it would not
// use (and the default it takes instead). Nothing for keys left out.
std::vector<Check> CheckCrmSettings(std::u16string_view launcherPath);

}  // namespace calllink
