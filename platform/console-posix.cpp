/*
 * Converts the text to UTF-8, writes it to the chosen stream and flushes, so buffered output
 * appears at once.
 */
#include "platform/console.h"

#include <cstdio>
#include <string>

#include "base/text.h"

namespace platform {

void ConsoleWrite(ConsoleStream stream, std::u16string_view text) {
  std::FILE* file = stream == ConsoleStream::kOutput ? stdout : stderr;
  const std::string utf8 = Utf16ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), file);
  std::fflush(file);
}

}  // namespace platform
