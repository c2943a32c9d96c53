// The frame of every interface method: journal the call with its arguments, clear the thread's error
// information, apply an injected fault, run the body, and turn a failure into an HRESULT with the error
// text set through IErrorInfo. Each call counts as activity for a local server's lease.
#pragma once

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

namespace refcrm {

// Sets `text` as the error information and returns `code`.
HRESULT ReportError(HRESULT code, std::u16string_view text);
// Clears the error information and returns `code`: the caller falls back to the system's message.
HRESULT ReportBareError(HRESULT code);

// Journals the call and looks up a fault for it; a failing fault is answered here (`*result` set, true
// returned). Otherwise `*fault` holds a null/as action, if any.
bool BeginCall(std::string_view call, std::initializer_list<std::string> args, std::u16string_view selector,
               std::optional<FaultAction>* fault, HRESULT* result);

template <typename Body>
HRESULT RunCall(std::string_view call, std::initializer_list<std::string> args, std::u16string_view selector,
                Body&& body) {
  const CallActivity activity;
  std::optional<FaultAction> fault;
  HRESULT result = S_OK;
  try {
    if (BeginCall(call, args, selector, &fault, &result)) return result;
    return body(fault);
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
