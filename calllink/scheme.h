// URL schemes: the "tarnvik" of "tarnvik://new/ADDRESS?NAME=Kiel", under which Windows starts the launcher.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace calllink {

inline constexpr char16_t kDefaultScheme[] = u"tarnvik";

// Why `scheme` cannot be registered, or none when it can: a valid URI scheme (a letter, then letters,
// digits, "+", "-" and ".") of at least two characters, as Windows takes "x:" for a drive.
std::optional<std::u16string> SchemeProblem(std::u16string_view scheme);

}  // namespace calllink
