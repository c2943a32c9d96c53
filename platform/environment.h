#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {
// Replaces each %NAME% by the environment variable's value; an unknown %NAME% stays as written.
// Empty on failure.
std::optional<std::u16string> ExpandEnvironmentVariables(std::u16string_view text);
}  // namespace platform
