/*
 * Has Windows format an error code's text, trims the line end and falls back to the code's number,
 * so the message is never empty.
 */
#include "platform/os_error.h"

#include <windows.h>

#include "base/text.h"
#include "platform/text.h"

namespace platform {

std::u16string OsErrorMessage(unsigned long code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system stores its own allocation in the pointer, hence the cast and
  // the LocalFree below.
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text;
  if (length != 0 && buffer != nullptr) text.assign(AsU16(buffer), length);
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ')) text.pop_back();
  if (text.empty()) text = u"System error " + Utf8ToUtf16(std::to_string(code));
  return text;
}

std::u16string LastOsErrorMessage() {
  return OsErrorMessage(GetLastError());
}

}  // namespace platform
