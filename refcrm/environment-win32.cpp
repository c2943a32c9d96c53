/*
 * Reads a variable with GetEnvironmentVariableW, enlarging the buffer until the value fits.
 */
#include "refcrm/environment.h"

#include <windows.h>

#include "platform/text.h"

namespace refcrm {

std::optional<std::u16string> ReadEnvironment(const char16_t* name) {
  std::wstring value(256, L'\0');
  for (;;) {
    // A length of 0 means unset or empty, and only the last error tells which, so an older error
    // must not linger.
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(AsWide(name), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::u16string();
    }
    if (length < value.size()) {
      value.resize(length);
      return std::u16string(AsU16(std::wstring_view(value)));
    }
    // Here the length includes the terminating zero. The loop asks again because the value may
    // have changed meanwhile.
    value.resize(length);
  }
}

}  // namespace refcrm
