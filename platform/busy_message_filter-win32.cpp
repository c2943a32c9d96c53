#include <windows.h>

#include <objbase.h>

#include "platform/busy_message_filter.h"
#include "platform/com/Com.h"
#include "platform/com/com_object.h"

namespace platform {
namespace {

class BusyMessageFilter final : public ComObject<IMessageFilter> {
 public:
  explicit BusyMessageFilter(BusyRetry retry) : retry_(retry) {}

  // Calls into this process: the launcher serves none, so each is simply handled.
  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override {
    return SERVERCALL_ISHANDLED;
  }

  // -1 gives up (the call returns RPC_E_CALL_REJECTED); 100 and more waits that many milliseconds.
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD rejectType) override {
    if (rejectType != SERVERCALL_REJECTED && rejectType != SERVERCALL_RETRYLATER) return static_cast<DWORD>(-1);
    const std::optional<std::chrono::milliseconds> pause = retry_();
    if (!pause) return static_cast<DWORD>(-1);
    return static_cast<DWORD>(pause->count() < 100 ? 100 : pause->count());
  }

  // Messages that arrive while a call waits are left to COM's default handling.
  DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }

 private:
  BusyRetry retry_;
};

}  // namespace

ScopedBusyMessageFilter::ScopedBusyMessageFilter(BusyRetry retry) {
  auto* filter = new BusyMessageFilter(retry);
  IMessageFilter* previous = nullptr;
  if (SUCCEEDED(CoRegisterMessageFilter(filter, &previous))) {
    registered_ = filter;
    previous_ = previous;
  } else {
    filter->Release();
  }
}

ScopedBusyMessageFilter::~ScopedBusyMessageFilter() {
  if (!registered_) return;
  IMessageFilter* ours = nullptr;
  CoRegisterMessageFilter(static_cast<IMessageFilter*>(previous_), &ours);
  if (ours) ours->Release();
  if (previous_) static_cast<IMessageFilter*>(previous_)->Release();
  static_cast<IMessageFilter*>(registered_)->Release();
}

}  // namespace platform
