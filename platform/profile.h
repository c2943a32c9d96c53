#pragma once
#include <string>
#include <string_view>

namespace platform {
// Reads one value from an INI file the way the system's profile reader does: section and key matched
// ignoring case, the value trimmed, one pair of enclosing quotes (single or double) removed, at most
// 2047 characters; `defaultValue` when the file, section or key is missing.
std::u16string ReadProfileString(std::u16string_view iniPath, std::u16string_view section, std::u16string_view key,
                                 std::u16string_view defaultValue);
}  // namespace platform
