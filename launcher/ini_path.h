#pragma once
#include <string>
#include <string_view>

// The configuration file beside the executable: its path with the extension replaced by ".ini" (appended
// when the file name has none).
std::u16string IniPathForModule(std::u16string_view modulePath);
