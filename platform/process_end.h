// Ending the process from any thread, at once: no destructors, no library shutdown, so that a thread
// held inside a call (and any lock it holds) cannot stop the end.
#pragma once

namespace platform {
[[noreturn]] void EndProcessNow(int exitCode);
}  // namespace platform
