#pragma once
#include <string>

namespace platform {
// The system's text for an error code (Windows: GetLastError codes; POSIX: errno values), without a
// trailing line break.
std::u16string OsErrorMessage(unsigned long code);
// The same for the calling thread's last error.
std::u16string LastOsErrorMessage();
}  // namespace platform
