// The frame of every interface method: turn the call away unjournaled while the server is busy or gone
// (refcrm/server_state.h), journal the call with its arguments, clear the thread's error
// information, apply an injected fault, run the body (then become busy, for reject: and retrylater:), and turn a
// failure into an HRESULT with the error text set through IErrorInfo. Each call counts as activity for a local server's
// lease.
#pragma once

#include <chrono>
#include <exception>
#include <initializer_list>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"
#include "platform/com/Com.h"
#include "refcrm/faults.h"
#include "refcrm/journal.h"
#include "refcrm/lease.h"
#include "refcrm/server_error.h"
#include "refcrm/server_state.h"

namespace refcrm {

// Sets `text` as the error information and returns `code`.
HRESULT ReportError(HRESULT code, std::u16string_view text);
// Clears the error information and returns `code`: the caller falls back to the system's message.
HRESULT ReportBareError(HRESULT code);

// Journals the call and looks up a fault for it; a failing fault (and exit) is answered here (`*result`
// set, true returned). Otherwise `*fault` holds a null/as action, if any, and `*busyAfter` what the
// server becomes once the call is carried out (reject:, retrylater:).
struct BusyAfterCall {
  Busy how = Busy::kNo;
  std::chrono::milliseconds length{0};
};
bool BeginCall(std::string_view call, std::initializer_list<std::string> args, std::u16string_view selector,
               std::optional<FaultAction>* fault, HRESULT* result, BusyAfterCall* busyAfter);

template <typename Body>
HRESULT RunCall(std::string_view call, std::initializer_list<std::string> args, std::u16string_view selector,
                Body&& body) {
  const CallActivity activity;
  std::optional<FaultAction> fault;
  HRESULT result = S_OK;
  try {
    if (const HRESULT away = TurnAwayCode(); FAILED(away)) return ReportBareError(away);
    BusyAfterCall busyAfter;
    if (BeginCall(call, args, selector, &fault, &result, &busyAfter)) return result;
    result = body(fault);
    if (busyAfter.how != Busy::kNo) BecomeBusy(busyAfter.how, busyAfter.length);
    return result;
  } catch (const ServerError& error) {
    return ReportError(error.Code(), error.Text());
  } catch (const std::bad_alloc&) {
    return ReportBareError(E_OUTOFMEMORY);
  } catch (const std::exception& error) {
    return ReportError(E_FAIL, Utf8ToUtf16(error.what()));
  } catch (...) {
    return ReportBareError(E_UNEXPECTED);
  }
}

// The text of a BSTR argument (null is the empty text).
std::u16string_view TextOf(BSTR text);

}  // namespace refcrm
