// Class registrations in memory, for the code that reads and writes a scheme's keys
// (calllink::ClassesStore).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"
#include "calllink/scheme_registration.h"

// Class registrations in a map: key (lower case) -> value name -> value. A refusal, once set, answers
// every change the way a hive the user may not change does.
class FakeClassesStore : public calllink::ClassesStore {
 public:
  explicit FakeClassesStore(std::u16string name = u"HKLM\\Software\\Classes") : name_(std::move(name)) {}
  std::u16string Name() const override { return name_; }
  std::optional<std::u16string> Read(std::u16string_view key, std::u16string_view name) override {
    auto found = keys.find(AsciiLower(key));
    if (found == keys.end()) return std::nullopt;
    auto value = found->second.find(std::u16string(name));
    if (value == found->second.end()) return std::nullopt;
    return value->second;
  }
  bool KeyExists(std::u16string_view key) override { return keys.contains(AsciiLower(key)); }
  std::vector<std::u16string> SubkeyNames(std::u16string_view key) override {
    const std::u16string prefix = AsciiLower(key) + u"\\";
    std::vector<std::u16string> names;
    for (const auto& entry : keys)
      if (entry.first.starts_with(prefix) && entry.first.find(u'\\', prefix.size()) == std::u16string::npos)
        names.push_back(entry.first.substr(prefix.size()));
    return names;
  }
  platform::RegistryResult Write(std::u16string_view key, std::u16string_view name,
                                 std::u16string_view value) override {
    if (refusal) return *refusal;
    // Creating a key creates the keys above it.
    const std::u16string lower = AsciiLower(key);
    for (std::size_t slash = lower.find(u'\\'); slash != std::u16string::npos; slash = lower.find(u'\\', slash + 1))
      keys[lower.substr(0, slash)];
    keys[lower][std::u16string(name)] = std::u16string(value);
    return {};
  }
  platform::RegistryResult DeleteTree(std::u16string_view key) override {
    const std::u16string lower = AsciiLower(key);
    if (refusal && KeyExists(lower)) return *refusal;
    std::erase_if(keys,
                  [&](const auto& entry) { return entry.first == lower || entry.first.starts_with(lower + u"\\"); });
    return {};
  }

  std::map<std::u16string, std::map<std::u16string, std::u16string>> keys;
  std::optional<platform::RegistryResult> refusal;

 private:
  std::u16string name_;
};
