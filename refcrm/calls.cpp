/*
 * Prepares a call before its body runs, and leaves a failure's text where COM callers look for it,
 * in the thread's error information. BeginCall() journals the call, wipes the old error
 * information and then acts on a matching fault: it sleeps, notes a busy spell for later, answers
 * the call itself or leaves the fault to the body.
 */
#include "refcrm/calls.h"

#include <chrono>
#include <thread>

#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"

namespace refcrm {

HRESULT ReportError(HRESULT code, std::u16string_view text) {
  ComPtr<ICreateErrorInfo> create;
  // Without an error object the code still goes back, and no stale text stays behind with it.
  if (FAILED(CreateErrorInfo(create.Receive())) || !create) return ReportBareError(code);
  std::u16string description(text);
  std::u16string source(u"VYX Tarnvik");
  create->SetDescription(const_cast<LPOLESTR>(AsOle(description.c_str())));
  create->SetSource(const_cast<LPOLESTR>(AsOle(source.c_str())));
  ComPtr<IErrorInfo> info;
  if (SUCCEEDED(create.As(&info))) SetErrorInfo(0, info.Get());
  return code;
}

HRESULT ReportBareError(HRESULT code) {
  SetErrorInfo(0, nullptr);
  return code;
}

bool BeginCall(std::string_view call, std::initializer_list<std::string> args, std::u16string_view selector,
               std::optional<FaultAction>* fault, HRESULT* result, BusyAfterCall* busyAfter) {
  WriteJournal(json::CallLine(call, args));
  SetErrorInfo(0, nullptr);
  *fault = MatchFault(call, selector);
  if (*fault && (*fault)->kind == FaultAction::Kind::Delay) {
    std::this_thread::sleep_for(std::chrono::milliseconds((*fault)->milliseconds));
    // Dropped once served, so the body sees no fault and the call runs as usual.
    fault->reset();
  }
  if (*fault && ((*fault)->kind == FaultAction::Kind::Reject || (*fault)->kind == FaultAction::Kind::RetryLater)) {
    busyAfter->how = (*fault)->kind == FaultAction::Kind::Reject ? Busy::kRejecting : Busy::kRetryLater;
    busyAfter->length = std::chrono::milliseconds((*fault)->milliseconds);
    fault->reset();
  }
  if (*fault && (*fault)->kind == FaultAction::Kind::Exit) {
    *result = ReportBareError(EndInsideCall());
    return true;
  }
  // What passes here is no fault at all, or Null or As, which the body has to carry out.
  if (!*fault || (*fault)->kind != FaultAction::Kind::Fail) return false;
  *result = (*fault)->text ? ReportError((*fault)->code, *(*fault)->text) : ReportBareError((*fault)->code);
  return true;
}

std::u16string_view TextOf(BSTR text) {
  if (!text) return {};
  return {AsU16(text), SysStringLen(text)};
}

}  // namespace refcrm
