#include "platform/ansi_code_page.h"

#include "base/text.h"
#include "platform/user_locale_posix.h"

namespace platform {

// The locale's character set stands for the ANSI code page. No transliteration, as on Windows no
// best fit: what the character set lacks becomes "?".
std::string ToAnsiCodePage(std::u16string_view text) {
  const std::string& charset = posix::UserCharset();
  if (posix::IsUtf8Charset(charset)) return Utf16ToUtf8(text);
  std::string input;
  input.reserve(text.size() * 2);
  for (char16_t c : text) {
    input.push_back(static_cast<char>(c & 0xFF));
    input.push_back(static_cast<char>(c >> 8));
  }
  // An unconvertible or broken unit (a lone surrogate, say): one default character for it.
  if (auto converted = posix::ConvertCharset(charset, "UTF-16LE", input, "?", 2)) return *converted;
  return Utf16ToUtf8(text);
}

}  // namespace platform
