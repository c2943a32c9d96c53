/*
 * Checks how a URL scheme key that another program has taken over survives the removal of the
 * package's own values. SchemeValuesToKeep reads the key and returns its values only if another
 * program's command is in it. EncodeKeptSchemeValues turns them into one text,
 * DecodeKeptSchemeValues turns that back, and RestoreSchemeValues writes them once the package's
 * values are gone. An absent value and an empty one stay distinct through all these steps. The
 * registry is a FakeClassesStore, filled through its keys map.
 */
#include "calllink/scheme_handover.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "calllink/action_data.h"
#include "tests/support/fake_classes_store.h"

namespace {

using namespace calllink;
using platform::ClassesHive;

constexpr char16_t kLauncher[] = u"C:\\Users\\Ada\\AppData\\Local\\Programs\\Tarnvik Launcher\\launcher.exe";
constexpr char16_t kOurCommand[] =
    u"\"C:\\Users\\Ada\\AppData\\Local\\Programs\\Tarnvik Launcher\\launcher.exe\" \"%1\"";
constexpr char16_t kZoomCommand[] = u"\"C:\\Zoom\\Zoom.exe\" --url=\"%1\"";

using Keys = std::map<std::u16string, std::map<std::u16string, std::u16string>>;

// The key as the package wrote it for crmlink.
Keys Installed() {
  // The inner map goes from value name to data, and the empty name is a key's default value. URL
  // Protocol is empty on purpose: its presence is what tells Windows that the key is a URL scheme.
  return {
      {u"crmlink", {{u"", u"URL:crmlink"}, {u"URL Protocol", u""}, {kOwnerMarkerName, kLauncher}}},
      {u"crmlink\\defaulticon", {{u"", std::u16string(kLauncher) + u",0"}}},
      {u"crmlink\\shell", {}},
      {u"crmlink\\shell\\open", {}},
      {u"crmlink\\shell\\open\\command", {{u"", kOurCommand}}},
  };
}

TEST(SchemeHandover, KeepsTheValuesOfAKeyAnotherProgramTookAndNothingOfOurs) {
  struct Case {
    const char* what;
    Keys keys;
    std::optional<KeptSchemeValues> kept;
  };
  // Only the command changes and the marker still names our launcher, so the command has to
  // decide.
  Keys rewritten = Installed();
  rewritten[u"crmlink\\shell\\open\\command"][u""] = kZoomCommand;
  Keys rewrittenWithoutIcon = rewritten;
  rewrittenWithoutIcon.erase(u"crmlink\\defaulticon");
  rewrittenWithoutIcon[u"crmlink"].erase(u"URL Protocol");
  Keys writtenAnew = {{u"crmlink", {{u"", u"URL:Zoom"}, {u"URL Protocol", u""}}},
                      {u"crmlink\\shell\\open\\command", {{u"", kZoomCommand}}}};
  Keys lostItsCommand = Installed();
  lostItsCommand.erase(u"crmlink\\shell\\open\\command");
  Keys otherLauncherOfOurs = Installed();
  otherLauncherOfOurs[u"crmlink"][kOwnerMarkerName] = u"D:\\Tarnvik\\launcher.exe";
  otherLauncherOfOurs[u"crmlink\\shell\\open\\command"][u""] = u"\"D:\\Tarnvik\\launcher.exe\" \"%1\"";

  // Kept values are listed as hive, scheme, default value, URL Protocol, icon and command. URL
  // Protocol is u"" where the value exists and is empty, and nullopt where it was removed.
  const std::vector<Case> cases = {
      {"the package's own key", Installed(), std::nullopt},
      {"no key", {}, std::nullopt},
      {"a key of ours that lost its command", lostItsCommand, std::nullopt},
      {"the launcher of another installation, which the marker names", otherLauncherOfOurs, std::nullopt},
      {"the command rewritten, the marker left", rewritten,
       KeptSchemeValues{ClassesHive::kUser, u"crmlink", u"URL:crmlink", u"", std::u16string(kLauncher) + u",0",
                        kZoomCommand}},
      {"the command rewritten, the icon and URL Protocol removed", rewrittenWithoutIcon,
       KeptSchemeValues{ClassesHive::kUser, u"crmlink", u"URL:crmlink", std::nullopt, std::nullopt, kZoomCommand}},
      {"the key written anew without the marker", writtenAnew,
       KeptSchemeValues{ClassesHive::kUser, u"crmlink", u"URL:Zoom", u"", std::nullopt, kZoomCommand}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeClassesStore store(u"HKCU\\Software\\Classes");
    store.keys = c.keys;
    EXPECT_EQ(SchemeValuesToKeep(store, ClassesHive::kUser, u"crmlink", kLauncher), c.kept);
  }
  // A SCHEME that is no scheme names no key to keep, whatever is there.
  FakeClassesStore store(u"HKCU\\Software\\Classes");
  store.keys = rewritten;
  // The key is created so that its absence cannot be the reason for the empty result.
  store.keys[u"crmlink\\x"] = {};
  EXPECT_FALSE(SchemeValuesToKeep(store, ClassesHive::kUser, u"crmlink\\x", kLauncher).has_value());
}

TEST(SchemeHandover, TheKeptValuesPassThroughCustomActionDataWhole) {
  // The second entry's command looks like encoded data itself, and the third has empty texts where
  // the second has absent values.
  const std::vector<KeptSchemeValues> all = {
      {ClassesHive::kUser, u"crmlink", u"URL:crmlink", u"", u"C:\\x.exe,0", kZoomCommand},
      {ClassesHive::kMachine, u"crm-link.2", std::nullopt, std::nullopt, std::nullopt, u"4:x-"},
      {ClassesHive::kMachine, u"zz", u"", u"", u"", u""},
  };
  for (const KeptSchemeValues& values : all) {
    const std::u16string data = EncodeKeptSchemeValues(values);
    SCOPED_TRACE(Utf16ToUtf8(data));
    EXPECT_EQ(DecodeKeptSchemeValues(data), values);
  }
  // Each text is its length, a colon and the characters, and an absent value is "-": 10 for
  // crm-link.2, then three absent values, then 4 for "4:x-". Reading by length keeps a colon or
  // dash inside a value from being taken for structure.
  EXPECT_EQ(EncodeKeptSchemeValues(all[1]), u"4:HKLM10:crm-link.2---4:4:x-");
}

TEST(SchemeHandover, DataThatIsNotAKeptKeyIsRefused) {
  // A valid text has six values, of which hive and scheme must be present and well formed; each
  // entry breaks one of these rules.
  const std::vector<std::u16string> refused = {
      u"",
      EncodeActionData({u"HKCU", u"crmlink", u"", u"", u""}),                     // a value short
      EncodeActionData({u"HKCU", u"crmlink", u"", u"", u"", u"", u""}),           // one too many
      EncodeActionData({u"HKCR", u"crmlink", u"", u"", u"", u""}),                // no such hive
      EncodeActionData({u"HKCU", std::nullopt, u"", u"", u"", u""}),              // no scheme
      EncodeActionData({u"HKCU", u"crm\\..\\Software\\x", u"", u"", u"", u""}),   // no scheme: a path
      EncodeActionData({u"HKCU", u"x", u"", u"", u"", u""}),                      // a drive letter
      EncodeActionData({u"HKCU", u"crmlink", u"", u"", u"", u""}).substr(0, 20),  // cut short
  };
  for (const std::u16string& data : refused) {
    SCOPED_TRACE(Utf16ToUtf8(data));
    EXPECT_FALSE(DecodeKeptSchemeValues(data).has_value());
  }
}

// After the package's Registry table removed its values (and the keys they left empty).
TEST(SchemeHandover, RestoringWritesBackWhatWasKeptAndNamesWhatFailed) {
  FakeClassesStore store(u"HKCU\\Software\\Classes");
  const KeptSchemeValues kept{ClassesHive::kUser, u"crmlink", u"URL:crmlink", u"", std::nullopt, kZoomCommand};
  EXPECT_TRUE(RestoreSchemeValues(store, kept).empty());
  EXPECT_EQ(store.Read(u"crmlink", u""), u"URL:crmlink");
  EXPECT_EQ(store.Read(u"crmlink", u"URL Protocol"), u"");
  EXPECT_EQ(store.Read(u"crmlink\\shell\\open\\command", u""), kZoomCommand);
  EXPECT_FALSE(store.KeyExists(u"crmlink\\DefaultIcon"));
  // The marker is not written back: the key now belongs to the program whose command it holds.
  EXPECT_FALSE(store.Read(u"crmlink", kOwnerMarkerName).has_value());
  EXPECT_EQ(OwnerOf(ReadSchemeKey(store, u"crmlink"), kLauncher), Owner::kAnother);

  FakeClassesStore refusing(u"HKLM\\Software\\Classes");
  refusing.refusal = platform::RegistryResult{platform::RegistryStatus::kAccessDenied, u"Access is denied."};
  const std::vector<std::u16string> failures = RestoreSchemeValues(refusing, kept);
  // One refused write does not stop the others, so each of the three present values is reported,
  // with the hive of the store and not the kUser of the record. The absent icon is not tried.
  ASSERT_EQ(failures.size(), 3u);
  EXPECT_EQ(failures[0], u"HKLM\\Software\\Classes\\crmlink \"(default)\": Access is denied.");
  EXPECT_EQ(failures[1], u"HKLM\\Software\\Classes\\crmlink \"URL Protocol\": Access is denied.");
  EXPECT_EQ(failures[2], u"HKLM\\Software\\Classes\\crmlink\\shell\\open\\command \"(default)\": Access is denied.");
}

}  // namespace
