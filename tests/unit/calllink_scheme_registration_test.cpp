#include "calllink/scheme_registration.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "base/text.h"

namespace {

using namespace calllink;
using platform::RegistryResult;
using platform::RegistryStatus;

constexpr char16_t kLauncher[] = u"C:\\Program Files\\Tarnvik Launcher\\launcher.exe";

// Class registrations in a map: key (lower case) -> value name -> value. A refusal, once set, answers
// every change the way a hive the user may not change does.
class FakeStore : public ClassesStore {
 public:
  std::u16string Name() const override { return u"HKLM\\Software\\Classes"; }
  std::optional<std::u16string> Read(std::u16string_view key, std::u16string_view name) override {
    auto found = keys.find(AsciiLower(key));
    if (found == keys.end()) return std::nullopt;
    auto value = found->second.find(std::u16string(name));
    if (value == found->second.end()) return std::nullopt;
    return value->second;
  }
  bool KeyExists(std::u16string_view key) override { return keys.contains(AsciiLower(key)); }
  RegistryResult Write(std::u16string_view key, std::u16string_view name, std::u16string_view value) override {
    if (refusal) return *refusal;
    // Creating a key creates the keys above it.
    const std::u16string lower = AsciiLower(key);
    for (std::size_t slash = lower.find(u'\\'); slash != std::u16string::npos; slash = lower.find(u'\\', slash + 1))
      keys[lower.substr(0, slash)];
    keys[lower][std::u16string(name)] = std::u16string(value);
    return {};
  }
  RegistryResult DeleteTree(std::u16string_view key) override {
    const std::u16string lower = AsciiLower(key);
    if (refusal && KeyExists(lower)) return *refusal;
    std::erase_if(keys,
                  [&](const auto& entry) { return entry.first == lower || entry.first.starts_with(lower + u"\\"); });
    return {};
  }

  std::map<std::u16string, std::map<std::u16string, std::u16string>> keys;
  std::optional<RegistryResult> refusal;
};

TEST(RegisterScheme, WritesTheKeysOfAUrlSchemeForTheLauncher) {
  FakeStore store;
  store.keys[u"mailto"][u""] = u"URL:MailTo Protocol";  // a neighbour that must stay as it is
  CommandOutput output;

  ASSERT_EQ(RegisterScheme(store, u"tarnvik", kLauncher, output), kExitOk) << Utf16ToUtf8(output.err);

  const std::map<std::u16string, std::map<std::u16string, std::u16string>> expected = {
      {u"mailto", {{u"", u"URL:MailTo Protocol"}}},
      {u"tarnvik", {{u"", u"URL:tarnvik"}, {u"URL Protocol", u""}}},
      {u"tarnvik\\defaulticon", {{u"", std::u16string(kLauncher) + u",0"}}},
      {u"tarnvik\\shell", {}},
      {u"tarnvik\\shell\\open", {}},
      {u"tarnvik\\shell\\open\\command", {{u"", u"\"C:\\Program Files\\Tarnvik Launcher\\launcher.exe\" \"%1\""}}},
  };
  EXPECT_EQ(store.keys, expected);
  EXPECT_NE(Utf16ToUtf8(output.out).find("Registered tarnvik"), std::string::npos);
}

TEST(RegisterScheme, ReplacesAnEarlierLaunchersRegistrationWhole) {
  FakeStore store;
  store.keys[u"tarnvik"][u""] = u"URL:tarnvik";
  store.keys[u"tarnvik\\shell\\open\\command"][u""] = u"C:\\Old\\launcher.exe %1";
  store.keys[u"tarnvik\\shell\\edit\\command"][u""] = u"C:\\Old\\launcher.exe %1";
  CommandOutput output;

  ASSERT_EQ(RegisterScheme(store, u"tarnvik", kLauncher, output), kExitOk);

  EXPECT_FALSE(store.KeyExists(u"tarnvik\\shell\\edit\\command"));
  EXPECT_EQ(store.Read(u"tarnvik\\shell\\open\\command", u""),
            u"\"C:\\Program Files\\Tarnvik Launcher\\launcher.exe\" \"%1\"");
}

TEST(RegisterScheme, LeavesASchemeOfAnotherProgramAlone) {
  struct Case {
    const char* name;
    std::optional<std::u16string> command;  // none: the key has no command
  };
  const Case cases[] = {{"other program", u"\"C:\\Mail\\mailer.exe\" \"%1\""}, {"no command", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeStore store;
    store.keys[u"mailto"][u""] = u"URL:MailTo Protocol";
    if (c.command) store.keys[u"mailto\\shell\\open\\command"][u""] = *c.command;
    const auto before = store.keys;
    CommandOutput output;

    EXPECT_EQ(RegisterScheme(store, u"mailto", kLauncher, output), kExitFailed);
    EXPECT_EQ(UnregisterScheme(store, u"mailto", output), kExitFailed);

    EXPECT_EQ(store.keys, before);
    EXPECT_NE(Utf16ToUtf8(output.err).find("belongs to another program"), std::string::npos) << Utf16ToUtf8(output.err);
  }
}

TEST(RegisterScheme, MissingRightsGiveAClearMessageAndChangeNothing) {
  FakeStore store;
  store.refusal = RegistryResult{RegistryStatus::kAccessDenied, u"Access is denied."};
  CommandOutput output;

  EXPECT_EQ(RegisterScheme(store, u"tarnvik", kLauncher, output), kExitFailed);

  EXPECT_TRUE(store.keys.empty());
  const std::string err = Utf16ToUtf8(output.err);
  EXPECT_NE(err.find("cannot change HKLM\\Software\\Classes\\tarnvik: Access is denied."), std::string::npos) << err;
  EXPECT_NE(err.find("needs an administrator"), std::string::npos) << err;
}

TEST(UnregisterScheme, RemovesTheLaunchersKeyAndNothingElse) {
  FakeStore store;
  CommandOutput output;
  ASSERT_EQ(RegisterScheme(store, u"tarnvik", kLauncher, output), kExitOk);
  store.keys[u"tarnvik2"][u""] = u"URL:tarnvik2";

  EXPECT_EQ(UnregisterScheme(store, u"TARNVIK", output), kExitOk);

  const std::map<std::u16string, std::map<std::u16string, std::u16string>> expected = {
      {u"tarnvik2", {{u"", u"URL:tarnvik2"}}}};
  EXPECT_EQ(store.keys, expected);
  EXPECT_EQ(UnregisterScheme(store, u"tarnvik", output), kExitOk);  // nothing left: still fine
  EXPECT_NE(Utf16ToUtf8(output.out).find("Nothing to remove"), std::string::npos);
}

TEST(UnregisterScheme, MissingRightsFailWithTheSystemsText) {
  FakeStore store;
  CommandOutput output;
  ASSERT_EQ(RegisterScheme(store, u"tarnvik", kLauncher, output), kExitOk);
  store.refusal = RegistryResult{RegistryStatus::kAccessDenied, u"Access is denied."};

  EXPECT_EQ(UnregisterScheme(store, u"tarnvik", output), kExitFailed);
  EXPECT_TRUE(store.KeyExists(u"tarnvik\\shell\\open\\command"));
  EXPECT_NE(Utf16ToUtf8(output.err).find("Access is denied."), std::string::npos);
}

}  // namespace
