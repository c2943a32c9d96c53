#include "platform/message_box.h"

#include <cstdio>
#include <string>

#include "base/text.h"

namespace platform {

// Without a desktop the box is one line on standard error, so tests and users can read it.
void ShowErrorBox(std::u16string_view text) {
  const std::string line = Utf16ToUtf8(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace platform
