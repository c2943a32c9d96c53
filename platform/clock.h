#pragma once
#include "base/date_time.h"

namespace platform {
// The current local date and time, to the millisecond.
DateTimeParts LocalNow();
}  // namespace platform
