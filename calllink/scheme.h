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

// Whether the scheme belongs to Windows or the browsers (http, mailto, ms-settings, ...): the launcher
// never takes one of them, whatever the registry holds today. The one list that register, unregister,
// doctor and the MSI's check share.
bool IsReservedScheme(std::u16string_view scheme);

// SchemeProblem, then the reserved schemes: the one answer to "may the launcher register this scheme?".
std::optional<std::u16string> SchemeRefusal(std::u16string_view scheme);

}  // namespace calllink
