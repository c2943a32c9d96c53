/*
 * Turns errno values into UTF-16 text through strerror; the last-error form reads errno before
 * making any call.
 */
#include "platform/os_error.h"

#include <cerrno>
#include <cstring>

#include "base/text.h"

namespace platform {

std::u16string OsErrorMessage(unsigned long code) {
  return Utf8ToUtf16(std::strerror(static_cast<int>(code)));
}

std::u16string LastOsErrorMessage() {
  return OsErrorMessage(static_cast<unsigned long>(errno));
}

}  // namespace platform
