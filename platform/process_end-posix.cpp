#include <cstdlib>

#include "platform/process_end.h"

namespace platform {
void EndProcessNow(int exitCode) {
  std::_Exit(exitCode);
}
}  // namespace platform
