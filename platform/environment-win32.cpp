#include "platform/environment.h"

#include <windows.h>

#include "platform/text.h"

namespace platform {

// Asks for the needed size first, so a long expansion is never cut.
std::optional<std::u16string> ExpandEnvironmentVariables(std::u16string_view text) {
  const std::u16string source(text);
  std::u16string buffer(source.size() + 1, u'\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD needed =
        ExpandEnvironmentStringsW(AsWide(source.c_str()), AsWide(buffer.data()), static_cast<DWORD>(buffer.size()));
    if (needed == 0) return std::nullopt;
    if (needed <= buffer.size()) {
      buffer.resize(needed - 1);  // the count includes the terminating NUL
      return buffer;
    }
    buffer.resize(needed);
  }
  return std::nullopt;
}

}  // namespace platform
