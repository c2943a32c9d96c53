/*
 * Expands %NAME% in one pass from left to right, copying the text between names and looking each
 * name up in the process environment. Inserted values are not scanned again, so a percent sign
 * inside a value starts no new name.
 */
#include "platform/environment.h"

#include <cstdlib>
#include <string>

#include "base/text.h"

extern char** environ;

namespace platform {
namespace {

// Names are matched as Windows matches them, ignoring case; an exact match wins.
const char* FindVariable(const std::string& name) {
  if (const char* value = std::getenv(name.c_str())) return value;
  const std::u16string wanted = Utf8ToUtf16(name);
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view pair(*entry);
    const std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos && EqualsIgnoringAsciiCase(Utf8ToUtf16(pair.substr(0, equals)), wanted))
      return *entry + equals + 1;
  }
  return nullptr;
}

}  // namespace

std::optional<std::u16string> ExpandEnvironmentVariables(std::u16string_view text) {
  std::u16string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find(u'%', pos);
    if (open == std::u16string_view::npos) break;
    out.append(text.substr(pos, open - pos));
    const std::size_t close = text.find(u'%', open + 1);
    // With no closing sign, pos goes back to the open one so that the last append copies it: "50%
    // off" comes back unchanged.
    if (close == std::u16string_view::npos) {
      pos = open;
      break;
    }
    const std::u16string_view name = text.substr(open + 1, close - open - 1);
    const char* value = name.empty() ? nullptr : FindVariable(Utf16ToUtf8(name));
    if (value != nullptr)
      out.append(Utf8ToUtf16(value));
    else
      out.append(text.substr(open, close - open + 1));
    // The closing sign is used up even when the name is unknown: in "%A%B%" without an A, "B%" is
    // left as plain text.
    pos = close + 1;
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace platform
