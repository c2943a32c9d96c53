#include "platform/debug_output.h"

#include <cstdio>
#include <string>

#include "base/text.h"

namespace platform {
namespace {

// One whole line per message, written at once so lines of concurrent processes do not mix.
void WriteLine(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  std::string line = "[debug] ";
  line.append(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

void DebugOutputAnsi(std::string_view text) {
  WriteLine(text);
}

void DebugOutputWide(std::u16string_view text) {
  WriteLine(Utf16ToUtf8(text));
}

}  // namespace platform
