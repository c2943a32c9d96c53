/*
 * Ignores the retry callback; both pointers stay null, so nothing needs restoring.
 */
#include "platform/busy_message_filter.h"

namespace platform {
ScopedBusyMessageFilter::ScopedBusyMessageFilter(BusyRetry) {}
ScopedBusyMessageFilter::~ScopedBusyMessageFilter() = default;
}  // namespace platform
