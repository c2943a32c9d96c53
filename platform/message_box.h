#pragma once
#include <string_view>

namespace platform {
// A modal error box with one OK button and the system's localised caption; returns when it is closed.
// POSIX: one line on standard error.
void ShowErrorBox(std::u16string_view text);
}  // namespace platform
