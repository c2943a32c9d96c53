/*
 * Keeps the server's busy and gone state in process-wide atomics, which calls on different threads
 * can read without a lock. BecomeBusy sets a deadline on the steady clock; CurrentBusy reports kNo
 * once it has passed, without resetting the stored kind. TurnAwayCode asks gone before busy, since
 * nothing here clears gone again.
 */
#include "refcrm/server_state.h"

#include <atomic>
#include <mutex>

#include "platform/com/hresult.h"
#include "refcrm/faults.h"

namespace refcrm {
namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int> busyKind{static_cast<int>(Busy::kNo)};
std::atomic<Clock::rep> busyUntil{0};
std::atomic<bool> gone{false};
std::atomic<void (*)()> endInsideCall{nullptr};

}  // namespace

void BecomeBusy(Busy how, std::chrono::milliseconds length) {
  // The deadline is stored before the kind, so a reader that sees the new kind cannot pair it with
  // the deadline from before.
  busyUntil.store((Clock::now() + length).time_since_epoch().count());
  busyKind.store(static_cast<int>(how));
}

Busy CurrentBusy() {
  const auto how = static_cast<Busy>(busyKind.load());
  if (how == Busy::kNo) return how;
  if (Clock::now().time_since_epoch().count() < busyUntil.load()) return how;
  return Busy::kNo;
}

void ApplyStartFaults() {
  static std::once_flag once;
  std::call_once(once, [] {
    const std::optional<FaultAction> start = MatchFault("*", u"");
    if (!start) return;
    if (start->kind == FaultAction::Kind::Reject)
      BecomeBusy(Busy::kRejecting, std::chrono::milliseconds(start->milliseconds));
    else if (start->kind == FaultAction::Kind::RetryLater)
      BecomeBusy(Busy::kRetryLater, std::chrono::milliseconds(start->milliseconds));
  });
}

void SetEndInsideCall(void (*end)()) {
  endInsideCall.store(end);
}

HRESULT EndInsideCall() {
  if (void (*end)() = endInsideCall.load()) end();
  // Reached when no end function is set, or when it returns.
  gone.store(true);
  return kRpcCallFailed;
}

HRESULT TurnAwayCode() {
  if (gone.load()) return kRpcServerUnavailable;
  switch (CurrentBusy()) {
    case Busy::kRejecting: return RPC_E_CALL_REJECTED;
    case Busy::kRetryLater: return RPC_E_SERVERCALL_RETRYLATER;
    case Busy::kNo: break;
  }
  return S_OK;
}

}  // namespace refcrm
