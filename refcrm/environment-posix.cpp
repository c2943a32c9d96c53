/*
 * Reads a variable through getenv, converting to and from UTF-8; an empty value stays distinct
 * from an unset one.
 */
#include "refcrm/environment.h"

#include <cstdlib>

#include "base/text.h"

namespace refcrm {

std::optional<std::u16string> ReadEnvironment(const char16_t* name) {
  const char* value = std::getenv(Utf16ToUtf8(name).c_str());
  if (!value) return std::nullopt;
  return Utf8ToUtf16(value);
}

}  // namespace refcrm
