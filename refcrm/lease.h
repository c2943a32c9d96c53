// A local server's lease on its clients. COM tells a server that a client has died only when the client's
// pings stop coming (on Windows some minutes after; Wine 8 never does), and until then the dead client's
// references keep the server's objects, and so the server, alive. The server therefore keeps a clock of
// its own: the lease runs out when nothing has reached it (no call, no new object) for the lease's length
// while it still serves, and the server then cuts its objects off from their clients and ends, as COM's
// own rundown would have it.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace refcrm {

// As long as COM itself waits for a silent client: three missed pings, two minutes apart.
inline constexpr std::chrono::milliseconds kDefaultLeaseLength = std::chrono::minutes(6);

// The lease's length as REFCRM_LEASE_SECONDS sets it (whole seconds, 1 to 86400); the default when
// the setting is missing or is no such number.
std::chrono::milliseconds LeaseLength(const std::optional<std::u16string>& setting);

// How often the server looks at its lease: a quarter of it, between a quarter of a second and ten
// seconds, so that it runs out at most that much late.
std::chrono::milliseconds LeaseCheckPeriod(std::chrono::milliseconds length);

// Something reached the server: a call began or ended, or an object was made.
void NoteActivity();
// The time since the last NoteActivity.
std::chrono::milliseconds SinceLastActivity();

// The journal's line for a lease that ran out after `quiet` with `live` objects alive:
// {"lease":{"quiet_ms":Q,"live":N}}.
std::string LeaseLine(std::chrono::milliseconds quiet, long live);

// The frame of a call: activity when it begins and when it ends, so that a long call does not count
// as silence.
struct CallActivity {
  CallActivity() { NoteActivity(); }
  ~CallActivity() { NoteActivity(); }
  CallActivity(const CallActivity&) = delete;
  CallActivity& operator=(const CallActivity&) = delete;
};

}  // namespace refcrm
