// A float(...) value written so that it reads the same under every decimal separator: the launcher reads
// float(2.75) with the separator of whoever clicks (a German Windows refuses it), float(275E-2) the same
// everywhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace calllink {

// "float(2.75)" or "float(2,75)" as "float(275E-2)"; none when the value is no float(...) with a
// decimal separator in its number.
std::optional<std::u16string> LocaleProofFloat(std::u16string_view value);

}  // namespace calllink
