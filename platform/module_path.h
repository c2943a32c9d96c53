#pragma once
#include <string>

namespace platform {
// Full path of the running executable, however long it is.
std::u16string ModulePath();
// The file name ending of programs: ".exe" on Windows, none on POSIX.
std::u16string_view ExecutableSuffix();
}  // namespace platform
