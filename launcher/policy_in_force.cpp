#include "launcher/policy_in_force.h"

#include "launcher/messages.h"
#include "logging/logger.h"
#include "platform/message_box.h"
#include "platform/policy_registry.h"
#include "platform/profile.h"

namespace {

LinkPolicy& Stored() {
  static LinkPolicy policy;
  return policy;
}

}  // namespace

LinkPolicy ReadIniLinkPolicy(std::u16string_view iniPath) {
  return ParseLinkPolicy(
      [iniPath](std::u16string_view key) { return platform::ReadProfileString(iniPath, kPolicySection, key, u""); });
}

PolicyInEffect ReadPolicyInEffect(std::u16string_view iniPath) {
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
