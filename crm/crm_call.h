// The one place every CRM call goes through, the activation included. A call the CRM rejected because
// it is busy (a dialog open, a save running) was not carried out, so it is tried again after a short
// pause that grows, until it succeeds or the busy wait of the limits has passed; no other failure is
// ever repeated. A failure left over is logged at DEBUG with the call's name and code, then thrown
// (ThrowIfFailed). While a ScopedCrmCallWatch exists, each try is watched, and a try that has not
// returned within the call timeout is handed to the watch's handler, on the watchdog's thread.
//
//   CallCrm(u"ICrmForm.NewRecord", [&] { return form.NewRecord(names, values, record.Receive()); });
//
// Names are written as the CRM's journal writes them: interface, ".", method.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/com/Com.h"
#include "platform/com/hresult.h"

struct CrmCallLimits {
  // How long a busy CRM is waited for, from a call's first try.
  std::chrono::milliseconds busyWait = std::chrono::seconds(20);
  // How long one try may take before the CRM counts as hung.
  std::chrono::milliseconds callTimeout = std::chrono::seconds(60);
};

// The limits of this process (start-up sets them from launcher.ini; tests).
void SetCrmCallLimits(const CrmCallLimits& limits);
const CrmCallLimits& CrmCallLimitsInForce();

// What a failed call's code says about the CRM.
enum class CrmFailure {
  kOther,  // anything else: the call itself failed
  kBusy,   // RPC_E_CALL_REJECTED, RPC_E_SERVERCALL_RETRYLATER: rejected, not carried out
  kGone,   // the CRM's process ended or cannot be reached (RPC_S_CALL_FAILED, RPC_S_SERVER_UNAVAILABLE,
           // RPC_E_DISCONNECTED, CO_E_SERVER_EXEC_FAILURE)
};
CrmFailure ClassifyCrmFailure(HRESULT code);

namespace crm_call_detail {
using Attempt = HRESULT (*)(void* context);
HRESULT Run(const char16_t* name, Attempt attempt, void* context);
}  // namespace crm_call_detail

// Makes the call (with its retries) and returns its last code, after the DEBUG line for a failure.
// `name` must be a literal: the watchdog reads it while the call runs.
template <typename Call>
HRESULT CallCrmForResult(const char16_t* name, Call&& call) {
  return crm_call_detail::Run(
      name, [](void* context) -> HRESULT { return (*static_cast<std::remove_reference_t<Call>*>(context))(); }, &call);
}

// The same, a failure thrown as ThrowIfFailed throws it.
template <typename Call>
void CallCrm(const char16_t* name, Call&& call) {
  ThrowIfFailed(CallCrmForResult(name, call));
}

// For the apartment's message filter, while COM retries a rejected call itself: the pause before its
// next try, or none when the busy wait of the call now running has passed. Logs each retry at DEBUG.
std::optional<std::chrono::milliseconds> CrmBusyRetryPause();

// What is done with a hung call: runs on the watchdog's thread, while the call still waits; `call` is
// its name, `waited` how long it has waited.
using HungCrmCallHandler = void (*)(std::u16string_view call, std::chrono::milliseconds waited);

// For its lifetime, a thread beside this one watches every CRM try against the call timeout.
class ScopedCrmCallWatch {
 public:
  explicit ScopedCrmCallWatch(HungCrmCallHandler handler);
  ~ScopedCrmCallWatch();
  ScopedCrmCallWatch(const ScopedCrmCallWatch&) = delete;
  ScopedCrmCallWatch& operator=(const ScopedCrmCallWatch&) = delete;
};

// "1,5 s": a wait as the log lines write it.
std::u16string WaitText(std::chrono::milliseconds waited);
