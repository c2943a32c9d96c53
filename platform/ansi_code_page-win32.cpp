#include "platform/ansi_code_page.h"

#include <windows.h>

#include "platform/text.h"

namespace platform {

// Default flags: best-fit characters and the code page's default character, as the system converts.
std::string ToAnsiCodePage(std::u16string_view text) {
  if (text.empty()) return {};
  const std::wstring_view wide = AsWide(text);
  const int size =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace platform
