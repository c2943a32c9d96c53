#include "platform/message_box.h"

#include <windows.h>

#include <string>

#include "platform/text.h"

namespace platform {

// A null caption lets the system supply its localised word for "Error".
void ShowErrorBox(std::u16string_view text) {
  const std::u16string terminated(text);
  MessageBoxW(nullptr, AsWide(terminated.c_str()), nullptr, MB_OK | MB_ICONERROR);
}

}  // namespace platform
