#include "crm/crm_call.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "base/hex.h"
#include "logging/logger.h"
#include "platform/watchdog.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kFirstPause(50);
constexpr milliseconds kLongestPause(500);

CrmCallLimits limits;

// The call now running, as the watchdog and the message filter see it. Only the CRM's thread writes it.
struct RunningCall {
  std::atomic<const char16_t*> name{nullptr};
  std::atomic<Clock::rep> firstTry{0};  // Clock ticks of its first try
  std::atomic<Clock::rep> thisTry{0};   // and of the try now waiting
};
RunningCall running;

// The watch in force, if any.
struct Watch {
  HungCrmCallHandler handler;
  // While the handler runs (the launcher's never returns: it ends the process), a call that returns
  // meanwhile must not lead to the next one: the user has been told that the CRM does not answer.
  std::atomic<bool> reporting{false};
  platform::Watchdog watchdog;
  explicit Watch(HungCrmCallHandler h) : handler(h), watchdog([this] { Overdue(); }) {}
  void Overdue() {
    reporting.store(true);
    const char16_t* name = running.name.load();
    const Clock::time_point started{Clock::duration(running.thisTry.load())};
    handler(name ? std::u16string_view(name) : std::u16string_view(u"?"),
            std::chrono::duration_cast<milliseconds>(Clock::now() - started));
    reporting.store(false);
  }
};
std::unique_ptr<Watch> watch;

milliseconds SinceFirstTry() {
  const Clock::time_point first{Clock::duration(running.firstTry.load())};
  return std::chrono::duration_cast<milliseconds>(Clock::now() - first);
}

std::u16string HexCode(HRESULT code) {
  std::u16string text = u"0x";
  const auto bits = static_cast<std::uint32_t>(code);
  for (int shift = 28; shift >= 0; shift -= 4) text += kUpperHexDigits[(bits >> shift) & 0xF];
  return text;
}

void LogBusyRetry(const char16_t* name, milliseconds waited) {
  LogDebug(std::u16string(name) + u": das CRM ist beschäftigt, neuer Versuch nach " + WaitText(waited));
}

// Marks the call as running for its lifetime.
class RunningScope {
 public:
  explicit RunningScope(const char16_t* name) {
    running.firstTry.store(Clock::now().time_since_epoch().count());
    running.name.store(name);
  }
  ~RunningScope() { running.name.store(nullptr); }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;
};

HRESULT Try(crm_call_detail::Attempt attempt, void* context) {
  running.thisTry.store(Clock::now().time_since_epoch().count());
  if (!watch) return attempt(context);
  watch->watchdog.Arm(limits.callTimeout);
  const HRESULT result = attempt(context);
  watch->watchdog.Disarm();
  while (watch->reporting.load()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return result;
}

}  // namespace

void SetCrmCallLimits(const CrmCallLimits& newLimits) {
  limits = newLimits;
}

const CrmCallLimits& CrmCallLimitsInForce() {
  return limits;
}

CrmFailure ClassifyCrmFailure(HRESULT code) {
  switch (code) {
    case RPC_E_CALL_REJECTED:
    case RPC_E_SERVERCALL_RETRYLATER: return CrmFailure::kBusy;
    case kRpcCallFailed:
    case kRpcServerUnavailable:
    case RPC_E_DISCONNECTED:
    case CO_E_SERVER_EXEC_FAILURE: return CrmFailure::kGone;
    default: return CrmFailure::kOther;
  }
}

HRESULT crm_call_detail::Run(const char16_t* name, Attempt attempt, void* context) {
  const RunningScope scope(name);
  milliseconds pause = kFirstPause;
  for (;;) {
    const HRESULT result = Try(attempt, context);
    if (SUCCEEDED(result)) return result;
    const milliseconds waited = SinceFirstTry();
    if (ClassifyCrmFailure(result) != CrmFailure::kBusy || waited >= limits.busyWait) {
      LogDebug(std::u16string(name) + u" fehlgeschlagen: " + HexCode(result));
      return result;
    }
    LogBusyRetry(name, waited);
    std::this_thread::sleep_for(std::min(pause, limits.busyWait - waited));
    pause = std::min(pause * 2, kLongestPause);
  }
}

std::optional<milliseconds> CrmBusyRetryPause() {
  const char16_t* name = running.name.load();
  if (!name) return std::nullopt;
  const milliseconds waited = SinceFirstTry();
  if (waited >= limits.busyWait) return std::nullopt;
  LogBusyRetry(name, waited);
  // COM's own retries pause evenly; the growth is the wrapper's.
  return std::min(kLongestPause / 2, limits.busyWait - waited);
}

ScopedCrmCallWatch::ScopedCrmCallWatch(HungCrmCallHandler handler) {
  watch = std::make_unique<Watch>(handler);
}

ScopedCrmCallWatch::~ScopedCrmCallWatch() {
  watch.reset();
}

std::u16string WaitText(milliseconds waited) {
  const long long tenths = waited.count() / 100;
  std::u16string text;
  for (const char c : std::to_string(tenths / 10)) text += static_cast<char16_t>(c);
  text += u',';
  text += static_cast<char16_t>(u'0' + tenths % 10);
  return text + u" s";
}
