/*
 * Runs a callback on a worker thread when an armed span outlasts its limit. Callers change the
 * flags and the deadline under one mutex; the worker's loop reads them under the same mutex and
 * sleeps on the condition variable in between.
 */
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/watchdog.h"

namespace platform {

struct Watchdog::State {
  std::function<void()> overdue;
  std::mutex lock;
  std::condition_variable changed;
  bool stopping = false;
  bool armed = false;
  std::chrono::steady_clock::time_point deadline;
  std::thread thread;

  void Run() {
    std::unique_lock<std::mutex> guard(lock);
    while (!stopping) {
      if (!armed) {
        changed.wait(guard);
        continue;
      }
      if (changed.wait_until(guard, deadline) != std::cv_status::timeout) continue;
      if (stopping || !armed || std::chrono::steady_clock::now() < deadline) continue;
      // Cleared before the callback, so that an Arm() made while it runs is kept.
      armed = false;
      // Unlocked, so Arm() and Disarm() need not wait for the callback.
      guard.unlock();
      overdue();
      guard.lock();
    }
  }
};

Watchdog::Watchdog(std::function<void()> overdue) : state_(std::make_unique<State>()) {
  state_->overdue = std::move(overdue);
  state_->thread = std::thread([state = state_.get()] { state->Run(); });
}

Watchdog::~Watchdog() {
  {
    std::lock_guard<std::mutex> guard(state_->lock);
    state_->stopping = true;
  }
  state_->changed.notify_all();
  state_->thread.join();
}

void Watchdog::Arm(std::chrono::milliseconds limit) {
  {
    std::lock_guard<std::mutex> guard(state_->lock);
    state_->armed = true;
    state_->deadline = std::chrono::steady_clock::now() + limit;
  }
  state_->changed.notify_all();
}

// Nobody is woken: the worker sleeps on to the old deadline, finds armed false and waits again.
void Watchdog::Disarm() {
  std::lock_guard<std::mutex> guard(state_->lock);
  state_->armed = false;
}

}  // namespace platform
