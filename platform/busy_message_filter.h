// A message filter on the calling thread's apartment, for its lifetime: a call that a server in another
// process rejected as busy (SERVERCALL_REJECTED, SERVERCALL_RETRYLATER) is tried again by COM after
// the pause `retry` gives, or returned to the caller as rejected when it gives none. Windows only:
// the POSIX stand-in has no other processes, and its filter does nothing.
#pragma once

#include <chrono>
#include <optional>

namespace platform {

using BusyRetry = std::optional<std::chrono::milliseconds> (*)();

class ScopedBusyMessageFilter {
 public:
  explicit ScopedBusyMessageFilter(BusyRetry retry);
  ~ScopedBusyMessageFilter();
  ScopedBusyMessageFilter(const ScopedBusyMessageFilter&) = delete;
  ScopedBusyMessageFilter& operator=(const ScopedBusyMessageFilter&) = delete;

 private:
  [[maybe_unused]] void* registered_ = nullptr;  // the filter COM holds (Windows)
  [[maybe_unused]] void* previous_ = nullptr;    // the one it replaced
};

}  // namespace platform
