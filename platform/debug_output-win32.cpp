/*
 * Passes messages to the debugger, copying each first because a string_view need not end in the
 * NUL these calls need.
 */
#include "platform/debug_output.h"

#include <windows.h>

#include <string>

#include "platform/text.h"

namespace platform {

void DebugOutputAnsi(std::string_view text) {
  OutputDebugStringA(std::string(text).c_str());
}

void DebugOutputWide(std::u16string_view text) {
  OutputDebugStringW(AsWide(std::u16string(text).c_str()));
}

}  // namespace platform
