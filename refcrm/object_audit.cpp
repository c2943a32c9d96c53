#include "refcrm/object_audit.h"

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <type_traits>
#include <utility>

#include "refcrm/journal.h"

namespace refcrm {
namespace {
// Plain atomics: constant-initialised, so they are valid even while statics are being destroyed.
std::atomic<long> locks{0};
std::atomic<void (*)()> lastObjectReleased{nullptr};

// A lock that is constant-initialised and never destroyed, so valid at any time (mingw's std::mutex has a
// destructor). Held only for a set's insert, erase or copy.
class SpinLock {
 public:
  void lock() {
    while (flag_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  void unlock() { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_;
};
static_assert(std::is_trivially_destructible_v<SpinLock>);

// The live objects' identities, which are also their count: made with the first, deleted with the last,
// so that a library unloaded with nothing alive leaves nothing behind, and an object released while
// statics are being destroyed still finds a valid pointer and lock.
SpinLock identitiesLock;
std::set<IUnknown*>* identities = nullptr;
}  // namespace

void SetLastObjectReleasedHandler(void (*handler)()) {
  lastObjectReleased = handler;
}

void ObjectCreated(IUnknown* identity) {
  const std::lock_guard<SpinLock> lock(identitiesLock);
  if (!identities) identities = new std::set<IUnknown*>();
  identities->insert(identity);
}
void ObjectDestroyed(IUnknown* identity) {
  bool wasLast = false;
  {
    const std::lock_guard<SpinLock> lock(identitiesLock);
    if (!identities) return;
    identities->erase(identity);
    if (identities->empty()) {
      delete std::exchange(identities, nullptr);
      wasLast = true;
    }
  }
  if (wasLast)
    if (auto handler = lastObjectReleased.load()) handler();
}
long LiveObjects() {
  const std::lock_guard<SpinLock> lock(identitiesLock);
  return identities ? static_cast<long>(identities->size()) : 0;
}

std::vector<ComPtr<IUnknown>> LiveObjectReferences() {
  std::vector<ComPtr<IUnknown>> references;
  const std::lock_guard<SpinLock> lock(identitiesLock);
  if (!identities) return references;
  references.reserve(identities->size());
  for (IUnknown* identity : *identities) {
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
  return LiveObjects() == 0 && locks.load() <= 0;
}

std::string AuditLine() {
  return "{\"audit\":{\"live\":" + std::to_string(LiveObjects()) + "}}";
}

void WriteAudit() {
  WriteJournal(AuditLine());
}

}  // namespace refcrm
