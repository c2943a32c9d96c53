/*
 * Keeps a single timestamp for the whole process, which NoteActivity overwrites and
 * SinceLastActivity measures against; the other functions are stateless arithmetic and text.
 */
#include "refcrm/lease.h"

#include <algorithm>
#include <atomic>

namespace refcrm {
namespace {
constexpr long long kLongestLeaseSeconds = 86'400;

// The steady clock's count at the last activity. Constant-initialised, valid at any time.
std::atomic<long long> lastActivity{0};
}  // namespace

std::chrono::milliseconds LeaseLength(const std::optional<std::u16string>& setting) {
  // Five characters are enough for 86400 and hold the sum to 99999 at most, so the loop cannot
  // overflow.
  if (!setting || setting->empty() || setting->size() > 5) return kDefaultLeaseLength;
  long long seconds = 0;
  for (char16_t c : *setting) {
    if (c < u'0' || c > u'9') return kDefaultLeaseLength;
    seconds = seconds * 10 + (c - u'0');
  }
  if (seconds < 1 || seconds > kLongestLeaseSeconds) return kDefaultLeaseLength;
  return std::chrono::seconds(seconds);
}

std::chrono::milliseconds LeaseCheckPeriod(std::chrono::milliseconds length) {
  // The default of 360 s gives 90 s, cut to 10 s; a lease of 1 s gives exactly 250 ms.
  return std::clamp<std::chrono::milliseconds>(length / 4, std::chrono::milliseconds(250), std::chrono::seconds(10));
}

void NoteActivity() {
  lastActivity = std::chrono::steady_clock::now().time_since_epoch().count();
}

std::chrono::milliseconds SinceLastActivity() {
  // The stored count is in the clock's own ticks, so it is rebuilt as that duration before
  // subtracting.
  const std::chrono::steady_clock::time_point last{std::chrono::steady_clock::duration(lastActivity.load())};
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - last);
}

std::string LeaseLine(std::chrono::milliseconds quiet, long live) {
  return "{\"lease\":{\"quiet_ms\":" + std::to_string(quiet.count()) + ",\"live\":" + std::to_string(live) + "}}";
}

}  // namespace refcrm
