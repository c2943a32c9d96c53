#include "platform/policy_registry.h"

namespace platform {

std::u16string PolicyKeyName(PolicyHive hive, std::u16string_view key) {
  return (hive == PolicyHive::kMachine ? u"HKLM" : u"HKCU") + std::u16string(u"\\Software\\Policies\\") +
         std::u16string(key);
}

}  // namespace platform
