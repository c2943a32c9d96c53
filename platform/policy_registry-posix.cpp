#include "platform/policy_registry.h"

namespace platform {

// The POSIX build has no registry (platform/registry.h): no policy key exists.
std::optional<PolicyKeyContents> ReadPolicyKey(PolicyHive, std::u16string_view) {
  return std::nullopt;
}

}  // namespace platform
