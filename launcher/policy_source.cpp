#include "launcher/policy_source.h"

#include <string>

#include "base/text.h"

namespace {

const PolicyKey* KeyNamed(std::u16string_view name) {
  for (const PolicyKey& key : kPolicyKeys)
    if (EqualsIgnoringAsciiCase(key.name, name)) return &key;
  return nullptr;
}

}  // namespace

LinkPolicy ParsePolicyValues(const platform::PolicyKeyContents& contents) {
  using Kind = platform::PolicyRegistryValue::Kind;
  if (contents.problem)
    return UnreadablePolicy(u"Software\\Policies\\" + std::u16string(kPolicyRegistryKey), *contents.problem);
  // Each value as the INI would hold it; a name that is no key goes on as it is, for the reader to name.
  std::vector<PolicyEntry> entries;
  std::vector<PolicyProblem> wrongTypes;
  for (const platform::PolicyRegistryValue& value : contents.values) {
    const PolicyKey* key = KeyNamed(value.name);
    const std::u16string shown = value.kind == Kind::kNumber ? Utf8ToUtf16(std::to_string(value.number))
                                 : value.kind == Kind::kText ? value.text
                                                             : u"(" + value.text + u")";
    const bool fits = !key || (key->type == PolicyKeyType::kText && value.kind == Kind::kText) ||
                      (key->type == PolicyKeyType::kNumber && value.kind == Kind::kNumber);
    if (!fits) {
      // A value of the wrong type says which it is: "2000 (REG_SZ)" where a REG_DWORD was due.
      const std::u16string type = value.kind == Kind::kNumber ? u" (REG_DWORD)"
                                  : value.kind == Kind::kText ? u" (REG_SZ)"
                                                              : u"";
      wrongTypes.push_back({PolicyProblem::Kind::kUnreadableValue, value.name, shown + type});
      continue;
    }
    entries.push_back({value.name, shown});
  }
  LinkPolicy policy = ParseLinkPolicy(entries);
  policy.problems.insert(policy.problems.end(), wrongTypes.begin(), wrongTypes.end());
  return policy;
}

std::u16string GroupPolicySourceName(platform::PolicyHive hive) {
  return u"Group Policy (" + platform::PolicyKeyName(hive, kPolicyRegistryKey) + u")";
}
