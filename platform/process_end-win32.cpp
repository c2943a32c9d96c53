#include <windows.h>

#include "platform/process_end.h"

namespace platform {
void EndProcessNow(int exitCode) {
  // TerminateProcess, not ExitProcess: the libraries' detach code would run beside a thread stopped
  // in the middle of a call.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
  for (;;) Sleep(INFINITE);
}
}  // namespace platform
