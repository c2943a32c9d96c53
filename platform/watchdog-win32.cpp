// mingw's C++ library (win32 threads) has no std::thread: a thread of the system's, a slim lock and a
// condition variable.
#include <windows.h>

#include "platform/watchdog.h"

namespace platform {

// The lock guards the flags and the deadline; a sleep on the condition variable gives it up and
// takes it back before returning.
struct Watchdog::State {
  std::function<void()> overdue;
  SRWLOCK lock = SRWLOCK_INIT;
  CONDITION_VARIABLE changed = CONDITION_VARIABLE_INIT;
  bool stopping = false;
  bool armed = false;
  ULONGLONG deadline = 0;  // GetTickCount64
  HANDLE thread = nullptr;

  void Run() {
    AcquireSRWLockExclusive(&lock);
    while (!stopping) {
      if (!armed) {
        SleepConditionVariableSRW(&changed, &lock, INFINITE, 0);
        continue;
      }
      const ULONGLONG now = GetTickCount64();
      // Timeouts and early wake-ups both lead back here, so the clock decides and not the sleep's
      // result: armed at 10000 with a limit of 500, a worker woken at 10200 sleeps 300 more.
      if (now < deadline) {
        SleepConditionVariableSRW(&changed, &lock, static_cast<DWORD>(deadline - now), 0);
        continue;
      }
      // Cleared before the lock is dropped, so that an Arm() made during the callback survives.
      armed = false;
      ReleaseSRWLockExclusive(&lock);
      overdue();
      AcquireSRWLockExclusive(&lock);
    }
    ReleaseSRWLockExclusive(&lock);
  }

  // CreateThread takes a plain function, so the State arrives as its untyped argument.
  static DWORD WINAPI Start(void* state) {
    static_cast<State*>(state)->Run();
    return 0;
  }
};

Watchdog::Watchdog(std::function<void()> overdue) : state_(std::make_unique<State>()) {
  state_->overdue = std::move(overdue);
  state_->thread = CreateThread(nullptr, 0, &State::Start, state_.get(), 0, nullptr);
}

Watchdog::~Watchdog() {
  // CreateThread gives null when it fails; then there is nothing to stop or close.
  if (!state_->thread) return;
  AcquireSRWLockExclusive(&state_->lock);
  state_->stopping = true;
  ReleaseSRWLockExclusive(&state_->lock);
  WakeAllConditionVariable(&state_->changed);
  // The worker uses the State until it ends, so this wait must come before state_ is freed.
  WaitForSingleObject(state_->thread, INFINITE);
  CloseHandle(state_->thread);
}

void Watchdog::Arm(std::chrono::milliseconds limit) {
  AcquireSRWLockExclusive(&state_->lock);
  state_->armed = true;
  state_->deadline = GetTickCount64() + static_cast<ULONGLONG>(limit.count());
  ReleaseSRWLockExclusive(&state_->lock);
  WakeAllConditionVariable(&state_->changed);
}

void Watchdog::Disarm() {
  AcquireSRWLockExclusive(&state_->lock);
  state_->armed = false;
  ReleaseSRWLockExclusive(&state_->lock);
}

}  // namespace platform
