/*
 * Turns a CRM failure into what the user sees: a returned error is sorted into one of three box
 * texts, a call that has not returned is logged, shown and ended with the process.
 */
#include "launcher/crm_failures.h"

#include <string>

#include "base/error.h"
#include "crm/crm_call.h"
#include "launcher/messages.h"
#include "logging/logger.h"
#include "platform/message_box.h"
#include "platform/process_end.h"

std::u16string_view BoundaryBoxFor(const Error& error) {
  const auto* failedCall = dynamic_cast<const EOleSysError*>(&error);
  if (!failedCall) return kInvalidLinkMessage;
  switch (ClassifyCrmFailure(static_cast<HRESULT>(failedCall->Code()))) {
    case CrmFailure::kBusy: return kCrmBusyMessage;
    case CrmFailure::kGone: return kCrmGoneMessage;
    case CrmFailure::kOther: break;
  }
  return kInvalidLinkMessage;
}

void ReportHungCrmCall(std::u16string_view call, std::chrono::milliseconds waited) {
  // Logged before the box is shown: the box waits for the user, and nothing runs after
  // EndProcessNow.
  LogError(std::u16string(call) + u": das CRM hat nach " + WaitText(waited) + u" nicht geantwortet.");
  platform::ShowErrorBox(kCrmHungMessage);
  platform::EndProcessNow(0);
}
