#include "platform/ansi_code_page.h"

#include <windows.h>

#include "platform/text.h"

namespace platform {

// No best-fit mapping: it would turn a lookalike from a link ("＂", "Ａ") into the real character in
// the log. A character the code page lacks becomes its default character ("?"). UTF-8 as the ANSI code
// page maps everything and takes no such flag.
std::string ToAnsiCodePage(std::u16string_view text) {
  if (text.empty()) return {};
  const std::wstring_view wide = AsWide(text);
  const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size =
      WideCharToMultiByte(CP_ACP, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, flags, wide.data(), static_cast<int>(wide.size()), out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace platform
