// The user's locale on POSIX, shared by the seams that read texts in its character set or write them.
#pragma once

#include <locale.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform::posix {

// The environment's locale (LC_ALL, LANG, ...), read once without changing the process's own; the C
// locale when the environment names none that exists.
locale_t UserLocale();
// Its character set, as nl_langinfo names it ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968", ...).
const std::string& UserCharset();
bool IsUtf8Charset(std::string_view charset);

// Converts all of `input` with iconv under the user's locale (which transliteration follows). A unit
// iconv cannot convert is replaced by `replacement` and `invalidUnitSize` input bytes are skipped.
// Empty when the conversion is not available.
std::optional<std::string> ConvertCharset(const std::string& to, const std::string& from, std::string_view input,
                                          std::string_view replacement, std::size_t invalidUnitSize);

}  // namespace platform::posix
