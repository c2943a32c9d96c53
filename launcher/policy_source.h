// Where the link policy comes from. Group Policy's key for the machine
// (HKLM\Software\Policies\Tarnvik\Launcher) comes first, then the user's twin below HKCU; a user can change neither, so
// they bind every copy of the launcher, portable and per-user ones included. Where such a key exists it is the whole
// policy: the [Policy] section of launcher.ini is not read. Without either key, the INI's section is.
#pragma once

#include <string>

#include "launcher/link_policy.h"
#include "platform/policy_registry.h"

// The key below Software\Policies.
inline constexpr char16_t kPolicyRegistryKey[] = u"Tarnvik\\Launcher";

enum class PolicySource { kMachineGroupPolicy, kUserGroupPolicy, kIni };

struct PolicyInEffect {
  PolicySource source = PolicySource::kIni;
  // For people: "Group Policy (HKLM\Software\Policies\Tarnvik\Launcher)", or the INI file's path.
  std::u16string sourceName;
  LinkPolicy policy;
};

// The policy of a Group Policy key's values, named as the [Policy] keys (ignoring case): texts as REG_SZ,
// numbers as REG_DWORD. A value of another type, a name that is no policy key, and a key that could not
// be read make the policy unreadable, so that every link is refused.
LinkPolicy ParsePolicyValues(const platform::PolicyKeyContents& contents);

// "Group Policy (HKLM\...)" for the hive's key.
std::u16string GroupPolicySourceName(platform::PolicyHive hive);
