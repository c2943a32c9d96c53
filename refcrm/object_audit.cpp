#include "refcrm/object_audit.h"

#include <atomic>

#include "refcrm/journal.h"

namespace refcrm {
namespace {
// Plain atomics: constant-initialised, so they are valid even while statics are being destroyed.
std::atomic<long> live{0};
std::atomic<long> locks{0};
std::atomic<void (*)()> lastObjectReleased{nullptr};
}  // namespace

void SetLastObjectReleasedHandler(void (*handler)()) {
  lastObjectReleased = handler;
}

void ObjectCreated() {
  ++live;
}
void ObjectDestroyed() {
  if (--live == 0)
    if (auto handler = lastObjectReleased.load()) handler();
}
long LiveObjects() {
  return live.load();
}

void LockServer(bool lock) {
  if (lock)
    ++locks;
  else
    --locks;
}

bool CanUnload() {
  return live.load() == 0 && locks.load() <= 0;
}

std::string AuditLine() {
  return "{\"audit\":{\"live\":" + std::to_string(LiveObjects()) + "}}";
}

void WriteAudit() {
  WriteJournal(AuditLine());
}

}  // namespace refcrm
