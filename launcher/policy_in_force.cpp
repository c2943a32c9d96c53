/*
 * Keeps the one link policy that the whole process shares and reports refusals to both the log and
 * the user.
 */
#include "launcher/policy_in_force.h"

#include "launcher/messages.h"
#include "logging/logger.h"
#include "platform/message_box.h"
#include "platform/profile.h"

namespace {

LinkPolicy& Stored() {
  // Built on the first call, so code running during static initialisation finds it constructed
  // too.
  static LinkPolicy policy;
  return policy;
}

}  // namespace

LinkPolicy ReadLinkPolicy(std::u16string_view iniPath) {
  return ParseLinkPolicy(
      [iniPath](std::u16string_view key) { return platform::ReadProfileString(iniPath, kPolicySection, key, u""); });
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
