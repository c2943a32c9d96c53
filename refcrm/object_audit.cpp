#include "refcrm/object_audit.h"

#include <atomic>
#include <mutex>
#include <set>

#include "refcrm/journal.h"

namespace refcrm {
namespace {
// Plain atomics: constant-initialised, so they are valid even while statics are being destroyed.
std::atomic<long> live{0};
std::atomic<long> locks{0};
std::atomic<void (*)()> lastObjectReleased{nullptr};

// The live objects' identities. Made on first use and never destroyed, so that an object released
// while statics are being destroyed still finds it.
struct LiveObjectTable {
  std::mutex mutex;
  std::set<IUnknown*> identities;
};
LiveObjectTable& Table() {
  static LiveObjectTable* const table = new LiveObjectTable();
  return *table;
}
}  // namespace

void SetLastObjectReleasedHandler(void (*handler)()) {
  lastObjectReleased = handler;
}

void ObjectCreated(IUnknown* identity) {
  LiveObjectTable& table = Table();
  {
    const std::lock_guard<std::mutex> lock(table.mutex);
    table.identities.insert(identity);
  }
  ++live;
}
void ObjectDestroyed(IUnknown* identity) {
  LiveObjectTable& table = Table();
  {
    const std::lock_guard<std::mutex> lock(table.mutex);
    table.identities.erase(identity);
  }
  if (--live == 0)
    if (auto handler = lastObjectReleased.load()) handler();
}
long LiveObjects() {
  return live.load();
}

std::vector<ComPtr<IUnknown>> LiveObjectReferences() {
  LiveObjectTable& table = Table();
  std::vector<ComPtr<IUnknown>> references;
  const std::lock_guard<std::mutex> lock(table.mutex);
  references.reserve(table.identities.size());
  for (IUnknown* identity : table.identities) {
    identity->AddRef();
    references.push_back(ComPtr<IUnknown>::Adopt(identity));
  }
  return references;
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
