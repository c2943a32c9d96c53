#include "platform/module_path.h"

#include <windows.h>

#include "base/error.h"
#include "platform/os_error.h"
#include "platform/text.h"

namespace platform {

// GetModuleFileNameW truncates silently when the buffer is too small, so grow until it fits.
std::u16string ModulePath() {
  std::u16string buffer(MAX_PATH, u'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, AsWide(buffer.data()), static_cast<DWORD>(buffer.size()));
    if (length == 0) throw Error(u"EOSError", LastOsErrorMessage());
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::u16string_view ExecutableSuffix() {
  return u".exe";
}

}  // namespace platform
