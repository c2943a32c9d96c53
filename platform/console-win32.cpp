/*
 * Sends UTF-16 straight to a console and UTF-8 bytes to a redirected handle. Both paths repeat
 * until the text is used up, and a failed write ends the call silently.
 */
#include "platform/console.h"

#include <windows.h>

#include <string>

#include "base/text.h"
#include "platform/text.h"

namespace platform {

void ConsoleWrite(ConsoleStream stream, std::u16string_view text) {
  const HANDLE handle = GetStdHandle(stream == ConsoleStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  // A process without standard handles gets null here, and its text is dropped.
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  // This call succeeds only for a console handle, which tells it from a file or pipe.
  if (GetConsoleMode(handle, &mode)) {
    // A console shows UTF-16 as it is, whatever its code page.
    while (!text.empty()) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(text.size() < 16384 ? text.size() : 16384);
      if (!WriteConsoleW(handle, AsWide(text.data()), chunk, &written, nullptr) || written == 0) return;
      text.remove_prefix(written);
    }
    return;
  }
  const std::string utf8 = Utf16ToUtf8(text);
  std::string_view rest = utf8;
  while (!rest.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) || written == 0) return;
    rest.remove_prefix(written);
  }
}

}  // namespace platform
