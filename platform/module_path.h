#pragma once
#include <string>

namespace platform {
// Full path of the running executable, however long it is.
std::u16string ModulePath();
}  // namespace platform
