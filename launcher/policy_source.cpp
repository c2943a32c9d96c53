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
  if (contents.problem) {
    LinkPolicy policy;
    policy.unreadable.emplace(u"Software\\Policies\\" + std::u16string(kPolicyRegistryKey), *contents.problem);
    return policy;
  }
  // Each key's value as the INI would hold it; the first value that cannot be one is remembered.
  std::optional<std::pair<std::u16string, std::u16string>> unreadable;
  std::vector<std::pair<std::u16string_view, std::u16string>> texts;
  for (const platform::PolicyRegistryValue& value : contents.values) {
    const PolicyKey* key = KeyNamed(value.name);
    const std::u16string shown = value.kind == Kind::kNumber ? Utf8ToUtf16(std::to_string(value.number))
                                 : value.kind == Kind::kText ? value.text
                                                             : u"(" + value.text + u")";
    const bool fits = key && ((key->type == PolicyKeyType::kText && value.kind == Kind::kText) ||
                              (key->type == PolicyKeyType::kNumber && value.kind == Kind::kNumber));
    if (!fits) {
      // A value of the wrong type says which it is: "2000 (REG_SZ)" where a REG_DWORD was due.
      const std::u16string type = value.kind == Kind::kNumber ? u" (REG_DWORD)"
                                  : value.kind == Kind::kText ? u" (REG_SZ)"
                                                              : u"";
      if (!unreadable) unreadable.emplace(value.name, shown + (key ? type : u""));
      continue;
    }
    texts.emplace_back(key->name, shown);
  }
  LinkPolicy policy = ParseLinkPolicy([&texts](std::u16string_view key) {
    for (const auto& [name, text] : texts)
      if (name == key) return text;
    return std::u16string();
  });
  if (unreadable && !policy.unreadable) policy.unreadable = std::move(unreadable);
  return policy;
}

std::u16string GroupPolicySourceName(platform::PolicyHive hive) {
  return u"Group Policy (" + platform::PolicyKeyName(hive, kPolicyRegistryKey) + u")";
}
