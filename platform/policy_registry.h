// Group Policy's keys: Software\Policies below HKEY_LOCAL_MACHINE (every user of the machine) and below
// HKEY_CURRENT_USER (one user). Only administrators and Group Policy write them; a user cannot change or
// remove them, so they bind every copy of a program a user may run. POSIX has no such keys: every read
// finds none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class PolicyHive { kMachine, kUser };

// One value of a policy key as stored.
struct PolicyRegistryValue {
  enum class Kind {
    kText,    // REG_SZ, REG_EXPAND_SZ (as stored, not expanded)
    kNumber,  // REG_DWORD
    kOther,   // any other type; `text` names it ("REG_MULTI_SZ", ...)
  };
  std::u16string name;
  Kind kind = Kind::kText;
  std::u16string text;
  std::uint32_t number = 0;
};

// What a policy key holds.
struct PolicyKeyContents {
  std::vector<PolicyRegistryValue> values;
  // The system's text when the key exists but could not be read (access denied, say); values then empty.
  std::optional<std::u16string> problem;
};

// The key as people write it in reg.exe commands: HKLM\Software\Policies\<key>.
std::u16string PolicyKeyName(PolicyHive hive, std::u16string_view key);

// The values of Software\Policies\<key> in the hive; none when the key does not exist. Group Policy
// writes the 64-bit view on 64-bit Windows, and that is the view read from 32-bit programs too.
std::optional<PolicyKeyContents> ReadPolicyKey(PolicyHive hive, std::u16string_view key);

}  // namespace platform
