/*
 * Runs RegisterScheme and UnregisterScheme against two in-memory stores and checks exit codes,
 * messages and what the stores hold afterwards. Both functions take the hive to change first and
 * the other hive second; the second is read to find another program's key and stays unchanged.
 * Registering writes the scheme's key and also an entry under the launcher's own key, which
 * RegisteredSchemes reads from both hives and unregistering removes. Key paths in the stores' maps
 * are written in lower case, while the calls may use either case.
 */
#include "calllink/scheme_registration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

#include "base/text.h"
#include "calllink/installed_schemes.h"
#include "tests/support/fake_classes_store.h"

namespace {

using namespace calllink;
using platform::RegistryResult;
using platform::RegistryStatus;

constexpr char16_t kLauncher[] = u"C:\\Program Files\\Tarnvik Launcher\\launcher.exe";

using Keys = std::map<std::u16string, std::map<std::u16string, std::u16string>>;

// The machine's classes and the user's, as register and unregister see them.
struct Hives {
  // The names given here are the prefixes that the messages show, as in
  // HKLM\Software\Classes\tarnvik.
  FakeClassesStore machine{u"HKLM\\Software\\Classes"};
  FakeClassesStore user{u"HKCU\\Software\\Classes"};
};

TEST(RegisterScheme, WritesTheKeysOfAUrlSchemeForTheLauncher) {
  Hives hives;
  hives.machine.keys[u"mailto"][u""] = u"URL:MailTo Protocol";  // a neighbour that must stay as it is
  CommandOutput output;

  ASSERT_EQ(RegisterScheme(hives.machine, hives.user, u"tarnvik", kLauncher, output), kExitOk)
      << Utf16ToUtf8(output.err);

  // The map is compared as a whole, so an extra key or value fails the test as much as a missing
  // one. The keys without values are the intermediate ones on the way to a deeper key.
  const Keys expected = {
      {u"mailto", {{u"", u"URL:MailTo Protocol"}}},
      {u"tarnvik", {{u"", u"URL:tarnvik"}, {u"URL Protocol", u""}, {u"Tarnvik.Launcher", kLauncher}}},
      {u"tarnvik\\defaulticon", {{u"", std::u16string(kLauncher) + u",0"}}},
      {u"tarnvik\\shell", {}},
      {u"tarnvik\\shell\\open", {}},
      {u"tarnvik\\shell\\open\\command", {{u"", u"\"C:\\Program Files\\Tarnvik Launcher\\launcher.exe\" \"%1\""}}},
      // Remembered as registered by calllink, beside what the MSI keeps under Tarnvik.Launcher.
      {u"tarnvik.launcher", {}},
      {u"tarnvik.launcher\\registered by calllink", {}},
      {u"tarnvik.launcher\\registered by calllink\\tarnvik", {{u"", kLauncher}}},
  };
  EXPECT_EQ(hives.machine.keys, expected);
  EXPECT_TRUE(hives.user.keys.empty());
  EXPECT_NE(Utf16ToUtf8(output.out).find("Registered tarnvik"), std::string::npos);
}

TEST(RegisterScheme, ReplacesARegistrationOfTheLauncherWhole) {
  struct Case {
    const char* name;
    std::map<std::u16string, std::u16string> schemeValues;
    std::u16string command;
  };
  // Two ways for a key to be ours: the command starts this launcher though no marker exists, or
  // the marker names another copy and the command starts that copy.
  const Case cases[] = {
      {"this launcher, unquoted", {}, u"C:\\Program Files\\Tarnvik Launcher\\launcher.exe %1"},
      {"marked by another copy",
       {{u"Tarnvik.Launcher", u"D:\\Old\\launcher.exe"}},
       u"\"D:\\Old\\launcher.exe\" \"%1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hives hives;
    hives.user.keys[u"tarnvik"] = c.schemeValues;
    hives.user.keys[u"tarnvik\\shell\\open\\command"][u""] = c.command;
    // register writes no edit verb, so this key can vanish only if the old tree is removed as a
    // whole; writing over it would leave the verb behind.
    hives.user.keys[u"tarnvik\\shell\\edit\\command"][u""] = c.command;
    CommandOutput output;

    ASSERT_EQ(RegisterScheme(hives.user, hives.machine, u"tarnvik", kLauncher, output), kExitOk)
        << Utf16ToUtf8(output.err);

    EXPECT_FALSE(hives.user.KeyExists(u"tarnvik\\shell\\edit\\command"));
    EXPECT_EQ(hives.user.Read(u"tarnvik\\shell\\open\\command", u""),
              u"\"C:\\Program Files\\Tarnvik Launcher\\launcher.exe\" \"%1\"");
    EXPECT_EQ(hives.user.Read(u"tarnvik", u"Tarnvik.Launcher"), kLauncher);
  }
}

// Another program's key in either hive stops register and unregister, whichever hive they write: a
// user's key overrides the machine's in Windows' merged view of classes.
TEST(RegisterScheme, LeavesASchemeOfAnotherProgramInEitherHiveAlone) {
  struct Case {
    const char* name;
    bool inMachine;                         // else in the user's classes
    std::optional<std::u16string> command;  // none: the key has no command
  };
  const Case cases[] = {
      {"another program, machine", true, u"\"C:\\Zoom\\Zoom.exe\" \"%1\""},
      {"another program, user", false, u"\"C:\\Zoom\\Zoom.exe\" \"%1\""},
      {"another program's launcher.exe", false, u"\"C:\\Games\\Acme\\launcher.exe\" --play \"%1\""},
      {"another program's launcher.exe, machine", true, u"\"C:\\Games\\Acme\\launcher.exe\" --play \"%1\""},
      {"no command", true, std::nullopt},
  };
  for (const Case& c : cases) {
    // Each holder is combined with both targets, so in half the runs the foreign key is not in the
    // hive being changed.
    for (const bool allUsers : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (allUsers ? ", --all-users" : ", per user"));
      Hives hives;
      FakeClassesStore& holder = c.inMachine ? hives.machine : hives.user;
      holder.keys[u"zoommtg"][u""] = u"URL:Zoom";
      // A key without a command counts as another program's here, as it has no marker either.
      if (c.command) holder.keys[u"zoommtg\\shell\\open\\command"][u""] = *c.command;
      // Taken after the set-up and before either call, so the comparisons at the end cover
      // register and unregister together.
      const Keys machineBefore = hives.machine.keys, userBefore = hives.user.keys;
      FakeClassesStore& target = allUsers ? hives.machine : hives.user;
      FakeClassesStore& other = allUsers ? hives.user : hives.machine;
      CommandOutput output;

      EXPECT_EQ(RegisterScheme(target, other, u"zoommtg", kLauncher, output), kExitFailed);
      const std::string err = Utf16ToUtf8(output.err);
      // The message must name the hive that holds the key, which may not be the target.
      EXPECT_NE(err.find(Utf16ToUtf8(holder.Name()) + "\\zoommtg belongs to another program"), std::string::npos)
          << err;
      if (c.command) {
        EXPECT_NE(err.find("(it starts " + Utf16ToUtf8(*c.command) + ")"), std::string::npos) << err;
      }
      UnregisterScheme(target, other, u"zoommtg", kLauncher, output);

      EXPECT_EQ(hives.machine.keys, machineBefore);
      EXPECT_EQ(hives.user.keys, userBefore);
    }
  }
}

TEST(RegisterScheme, RefusesTheSchemesOfWindowsAndTheBrowsersEvenWhenNoKeyExists) {
  // HTTP is in upper case to show that the comparison ignores case. The stores are empty, so the
  // refusal rests on the name alone.
  for (const char16_t* scheme : {u"mailto", u"HTTP", u"ms-settings", u"search-ms"}) {
    SCOPED_TRACE(Utf16ToUtf8(scheme));
    Hives hives;
    CommandOutput output;
    EXPECT_EQ(RegisterScheme(hives.user, hives.machine, scheme, kLauncher, output), kExitFailed);
    EXPECT_TRUE(hives.user.keys.empty());
    EXPECT_NE(Utf16ToUtf8(output.err).find("belongs to Windows or the browsers"), std::string::npos);
  }
}

TEST(RegisterScheme, MissingRightsGiveAClearMessageAndChangeNothing) {
  Hives hives;
  // Makes the store refuse changes with this result, whose text has to turn up in the message.
  hives.machine.refusal = RegistryResult{RegistryStatus::kAccessDenied, u"Access is denied."};
  CommandOutput output;

  EXPECT_EQ(RegisterScheme(hives.machine, hives.user, u"tarnvik", kLauncher, output), kExitFailed);

  // No key may be left half written when a change is refused.
  EXPECT_TRUE(hives.machine.keys.empty());
  const std::string err = Utf16ToUtf8(output.err);
  EXPECT_NE(err.find("cannot change HKLM\\Software\\Classes\\tarnvik: Access is denied."), std::string::npos) << err;
  EXPECT_NE(err.find("needs an administrator"), std::string::npos) << err;
}

TEST(UnregisterScheme, RemovesTheLaunchersKeyAndNothingElse) {
  Hives hives;
  CommandOutput output;
  ASSERT_EQ(RegisterScheme(hives.machine, hives.user, u"tarnvik", kLauncher, output), kExitOk);
  // A neighbour whose name begins with the removed scheme, to show that deletion goes by whole key
  // and not by prefix.
  hives.machine.keys[u"tarnvik2"][u""] = u"URL:tarnvik2";

  // The scheme was registered in lower case; upper case must find the same key and the same
  // remembered entry.
  EXPECT_EQ(UnregisterScheme(hives.machine, hives.user, u"TARNVIK", kLauncher, output), kExitOk);

  // Tarnvik.Launcher stays, with whatever an MSI keeps there.
  const Keys expected = {{u"tarnvik2", {{u"", u"URL:tarnvik2"}}}, {u"tarnvik.launcher", {}}};
  EXPECT_EQ(hives.machine.keys, expected);
  // Removing a scheme that is no longer there is a success, so unregister can be repeated.
  EXPECT_EQ(UnregisterScheme(hives.machine, hives.user, u"tarnvik", kLauncher, output), kExitOk);
  EXPECT_NE(Utf16ToUtf8(output.out).find("Nothing to remove"), std::string::npos);
}

// A scheme taken over before these checks existed (mailto per user) is undone by unregister.
TEST(UnregisterScheme, UndoesATakeoverAndSaysWhatTheOtherHiveKeeps) {
  Hives hives;
  hives.machine.keys[u"mailto"][u""] = u"URL:MailTo Protocol";
  hives.machine.keys[u"mailto\\shell\\open\\command"][u""] = u"\"C:\\Mail\\mailer.exe\" \"%1\"";
  // No marker here: the key is ours only because its command starts this launcher. The refusal by
  // name that stops register for mailto must not stop unregister, or this key could not be undone.
  hives.user.keys[u"mailto"][u"URL Protocol"] = u"";
  hives.user.keys[u"mailto\\shell\\open\\command"][u""] =
      u"\"C:\\Program Files\\Tarnvik Launcher\\launcher.exe\" \"%1\"";
  const Keys machineBefore = hives.machine.keys;
  CommandOutput output;

  // The foreign key in the other hive does not block this, because the key in the target hive is
  // ours.
  EXPECT_EQ(UnregisterScheme(hives.user, hives.machine, u"mailto", kLauncher, output), kExitOk)
      << Utf16ToUtf8(output.err);

  EXPECT_TRUE(hives.user.keys.empty());
  EXPECT_EQ(hives.machine.keys, machineBefore);
  const std::string out = Utf16ToUtf8(output.out);
  EXPECT_NE(out.find("Removed HKCU\\Software\\Classes\\mailto"), std::string::npos) << out;
  EXPECT_NE(out.find("Left alone: HKLM\\Software\\Classes\\mailto belongs to another program (it starts "
                     "\"C:\\Mail\\mailer.exe\" \"%1\")"),
            std::string::npos)
      << out;
}

TEST(UnregisterScheme, MissingRightsFailWithTheSystemsText) {
  Hives hives;
  CommandOutput output;
  ASSERT_EQ(RegisterScheme(hives.machine, hives.user, u"tarnvik", kLauncher, output), kExitOk);
  // Set only now, because registering needs the rights that removing is then refused.
  hives.machine.refusal = RegistryResult{RegistryStatus::kAccessDenied, u"Access is denied."};

  EXPECT_EQ(UnregisterScheme(hives.machine, hives.user, u"tarnvik", kLauncher, output), kExitFailed);
  EXPECT_TRUE(hives.machine.KeyExists(u"tarnvik\\shell\\open\\command"));
  EXPECT_NE(Utf16ToUtf8(output.err).find("Access is denied."), std::string::npos);
}

// Another program rewrote the command of our key and left our marker: the key is that program's now.
TEST(UnregisterScheme, LeavesAKeyWhoseCommandAnotherProgramRewrote) {
  Hives hives;
  CommandOutput output;
  ASSERT_EQ(RegisterScheme(hives.machine, hives.user, u"tarnvik", kLauncher, output), kExitOk);
  hives.machine.keys[u"tarnvik\\shell\\open\\command"][u""] = u"\"C:\\Other\\handler.exe\" \"%1\"";
  const Keys before = hives.machine.keys;

  // Fails rather than reporting nothing to remove, since the key is there but may not be deleted.
  EXPECT_EQ(UnregisterScheme(hives.machine, hives.user, u"tarnvik", kLauncher, output), kExitFailed);

  EXPECT_EQ(hives.machine.keys, before);
  EXPECT_NE(Utf16ToUtf8(output.err).find("belongs to another program (it starts \"C:\\Other\\handler.exe\""),
            std::string::npos)
      << Utf16ToUtf8(output.err);
  // Nor does register take it back.
  EXPECT_EQ(RegisterScheme(hives.machine, hives.user, u"tarnvik", kLauncher, output), kExitFailed);
  EXPECT_EQ(hives.machine.keys, before);
}

// A scheme registered by calllink counts as this installation's (build's default, explain's known
// schemes) until unregister forgets it or another program takes its key; the MSI's own "Scheme" value
// under Tarnvik.Launcher is never touched.
TEST(RegisterScheme, RemembersTheSchemeForBuildAndExplainUntilUnregistered) {
  for (const bool allUsers : {false, true}) {
    SCOPED_TRACE(allUsers ? "--all-users" : "per user");
    Hives hives;
    FakeClassesStore& target = allUsers ? hives.machine : hives.user;
    FakeClassesStore& other = allUsers ? hives.user : hives.machine;
    // mycrm has no scheme key at all, yet it is listed first throughout the test; a remembered
    // scheme, in contrast, drops out once its command is another program's.
    target.keys[u"tarnvik.launcher"][u"Scheme"] = u"mycrm";  // an MSI's, whose scheme key is gone
    CommandOutput output;

    ASSERT_EQ(RegisterScheme(target, other, u"crmlink", kLauncher, output), kExitOk) << Utf16ToUtf8(output.err);
    ASSERT_EQ(RegisterScheme(target, other, u"crmtest", kLauncher, output), kExitOk) << Utf16ToUtf8(output.err);
    // RegisteredSchemes takes the user's hive first and the machine's second, whichever was the
    // target, unlike the target and other order of the calls above.
    EXPECT_EQ(RegisteredSchemes(hives.user, hives.machine, kLauncher),
              (std::vector<std::u16string>{u"mycrm", u"crmlink", u"crmtest"}));

    EXPECT_EQ(UnregisterScheme(target, other, u"crmlink", kLauncher, output), kExitOk);
    EXPECT_EQ(RegisteredSchemes(hives.user, hives.machine, kLauncher),
              (std::vector<std::u16string>{u"mycrm", u"crmtest"}));
    // Another program rewrote the command: the scheme is no longer the launcher's, remembered or not.
    target.keys[u"crmtest\\shell\\open\\command"][u""] = u"\"C:\\Other\\handler.exe\" \"%1\"";
    EXPECT_EQ(RegisteredSchemes(hives.user, hives.machine, kLauncher), (std::vector<std::u16string>{u"mycrm"}));
    EXPECT_EQ(UnregisterScheme(target, other, u"crmtest", kLauncher, output), kExitFailed);
    EXPECT_TRUE(target.KeyExists(u"crmtest\\shell\\open\\command"));
    // Once the key is gone, unregister forgets the scheme, and the key of calllink's schemes goes with it.
    target.DeleteTree(u"crmtest");
    // Succeeds without a scheme key to delete; only the remembered entry is left to clear.
    EXPECT_EQ(UnregisterScheme(target, other, u"crmtest", kLauncher, output), kExitOk);
    EXPECT_FALSE(target.KeyExists(kRegisteredSchemesKey));
    EXPECT_EQ(target.Read(u"Tarnvik.Launcher", u"Scheme"), u"mycrm");
    EXPECT_TRUE(other.keys.empty());
  }
}

// A registry value may hold anything; what reaches the terminal holds no control character.
TEST(RegisterScheme, AnotherProgramsCommandIsShownWithoutControlCharacters) {
  Hives hives;
  hives.user.keys[u"zoommtg"];
  // Printed raw, this value would break the line, clear the terminal and show a success message
  // that calllink never wrote.
  hives.user.keys[u"zoommtg\\shell\\open\\command"][u""] = u"evil\r\n\x1b[2Jcalllink: Registered";
  CommandOutput output;
  EXPECT_EQ(RegisterScheme(hives.user, hives.machine, u"zoommtg", kLauncher, output), kExitFailed);
  const std::string err = Utf16ToUtf8(output.err);
  EXPECT_NE(err.find("evil\\r\\n\\u{1B}[2J"), std::string::npos) << err;
  EXPECT_EQ(err.find('\x1b'), std::string::npos);
  // The one line feed ends the message itself; a second would mean that the command's own got
  // through.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

}  // namespace
