/*
 * Finds the running program's path through Linux's /proc/self/exe link and throws EOSError when
 * the link cannot be read.
 */
#include "platform/module_path.h"

#include <unistd.h>

#include <string>

#include "base/error.h"
#include "base/text.h"
#include "platform/os_error.h"

namespace platform {

std::u16string ModulePath() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) throw Error(u"EOSError", LastOsErrorMessage());
    // readlink doesn't report truncation: 256 bytes in a 256-byte buffer may be cut, so only a
    // shorter result counts.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      return Utf8ToUtf16(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::u16string_view ExecutableSuffix() {
  return u"";
}

}  // namespace platform
