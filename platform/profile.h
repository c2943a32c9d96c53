#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
// Reads one value from an INI file the way the system's profile reader does: section and key matched
// ignoring case, the value trimmed, one pair of enclosing quotes (single or double) removed, at most
// 2047 characters; `defaultValue` when the file, section or key is missing.
std::u16string ReadProfileString(std::u16string_view iniPath, std::u16string_view section, std::u16string_view key,
                                 std::u16string_view defaultValue);

// A whole section, for a reader that must know what the file holds and must not take a file it cannot
// read for one without the section. The file is held open while it is read, so that no other program
// can lock it in between; a file another program holds without sharing is tried again for a moment
// (kProfileRetries times, kProfileRetryDelayMs apart: a virus scanner's look) before it counts as
// unreadable.
struct ProfileSection {
  enum class State { kMissing, kRead, kUnreadable };
  State state = State::kMissing;
  std::u16string reason;  // kUnreadable: the system's message
  // Every section name of the file, in order.
  std::vector<std::u16string> sectionNames;
  // The keys of the first section named `section` (case ignored) in order, each once (the first line of
  // a key, case ignored, counts) with its value read as ReadProfileString reads it; a line without "="
  // is none, as the system's profile reader has it.
  std::vector<std::pair<std::u16string, std::u16string>> entries;
};
inline constexpr int kProfileRetries = 4;
inline constexpr int kProfileRetryDelayMs = 50;
ProfileSection ReadProfileSection(std::u16string_view iniPath, std::u16string_view section);
}  // namespace platform
