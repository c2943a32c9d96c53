// A link of a scheme this machine starts nothing for: a click on it does nothing at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calllink/explanation.h"

namespace calllink {

// None when the link's scheme is one of `registered`, or when nothing is registered (no installation
// to compare with: a development machine, the web page).
std::optional<Warning> UnregisteredSchemeWarning(std::u16string_view link,
                                                 const std::vector<std::u16string>& registered);

}  // namespace calllink
