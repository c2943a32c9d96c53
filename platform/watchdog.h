// A thread beside the one that uses it, watching one span at a time: when a span begun with Arm() has
// not been ended with Disarm() within its limit, `overdue` runs once, on the watchdog's own thread,
// while the span goes on. The watched thread is never touched; `overdue` must not use its objects.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

class Watchdog {
 public:
  explicit Watchdog(std::function<void()> overdue);
  // Stops the thread and waits for it (an `overdue` that is running is waited for too).
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  void Arm(std::chrono::milliseconds limit);
  void Disarm();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace platform
