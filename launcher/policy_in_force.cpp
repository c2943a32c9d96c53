/*
 * Looks for the link policy in the machine's policy key, then the user's, then the INI section,
 * and keeps one process-wide copy for the link checks. Reading puts nothing in force: the result
 * counts only once it is passed to SetPolicyInForce. PolicyInForce hands out a reference to that
 * single copy without a lock, so a later replacement shows through references already held.
 */
#include "launcher/policy_in_force.h"

#include "launcher/messages.h"
#include "logging/logger.h"
#include "platform/debug_output.h"
#include "platform/message_box.h"
#include "platform/policy_registry.h"
#include "platform/profile.h"

namespace {

// Built on first use, so it is ready whatever the order in which other files' statics are
// initialised.
LinkPolicy& Stored() {
  static LinkPolicy policy;
  return policy;
}

}  // namespace

LinkPolicy ReadIniLinkPolicy(std::u16string_view iniPath) {
  const platform::ProfileSection section = platform::ReadProfileSection(iniPath, kPolicySection);
  if (section.state == platform::ProfileSection::State::kUnreadable) {
    // The administrator's rules are unknown, so every link is refused (with the policy box); the log may
    // not know its settings either, the debugger output always hears of it.
    const std::size_t slash = iniPath.find_last_of(u"\\/");
    // "C:\App\launcher.ini" gives "launcher.ini"; a path without a slash is taken whole.
    const std::u16string name(slash == std::u16string_view::npos ? iniPath : iniPath.substr(slash + 1));
    platform::DebugOutputWide(u"Tarnvik launcher: \"" + std::u16string(iniPath) + u"\" cannot be read (" +
                              section.reason + u"); its [Policy] is unknown, so every link is refused.");
    return UnreadablePolicy(name, section.reason);
  }
  std::vector<PolicyEntry> entries;
  entries.reserve(section.entries.size());
  for (const auto& [key, value] : section.entries) entries.push_back({key, value});
  return ParseLinkPolicy(entries);
}

PolicyInEffect ReadPolicyInEffect(std::u16string_view iniPath) {
  // The first key that exists ends the search, even one that could not be read: its problem
  // travels in the contents and ParsePolicyValues turns it into a refusing policy. Going on to the
  // next source instead would loosen the rules.
  for (const auto& [hive, source] : {std::pair{platform::PolicyHive::kMachine, PolicySource::kMachineGroupPolicy},
                                     std::pair{platform::PolicyHive::kUser, PolicySource::kUserGroupPolicy}}) {
    if (const std::optional<platform::PolicyKeyContents> key = platform::ReadPolicyKey(hive, kPolicyRegistryKey))
      return {source, GroupPolicySourceName(hive), ParsePolicyValues(*key)};
  }
  return {PolicySource::kIni, std::u16string(iniPath), ReadIniLinkPolicy(iniPath)};
}

LinkPolicy ReadLinkPolicy(std::u16string_view iniPath) {
  return ReadPolicyInEffect(iniPath).policy;
}

void SetPolicyInForce(LinkPolicy policy) {
  Stored() = std::move(policy);
}

const LinkPolicy& PolicyInForce() {
  return Stored();
}

void ReportPolicyRefusal(const PolicyRefusal& refusal) {
  LogError(refusal.LogText());
  platform::ShowErrorBox(kPolicyRefusedMessage);
}
