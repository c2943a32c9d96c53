/*
 * Returns a copy of the system's command line as UTF-16 text.
 */
#include <windows.h>

#include "platform/command_line.h"
#include "platform/text.h"

namespace platform {

std::u16string ProcessCommandLine() {
  return std::u16string(AsU16(GetCommandLineW()));
}

}  // namespace platform
