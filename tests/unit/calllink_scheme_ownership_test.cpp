/*
 * Fixes the rules by which OwnerOf assigns a scheme key to nobody, to us or to another program. It
 * gets the key's existence, marker and command together with the launcher's path, and no registry
 * is involved, so the cases are a plain table.
 */
#include "calllink/scheme_ownership.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace {

using namespace calllink;

constexpr char16_t kLauncher[] = u"C:\\Program Files\\Tarnvik Launcher\\launcher.exe";

TEST(OwnerOf, OnlyTheMarkerOrExactlyThisLauncherMakeAKeyOurs) {
  struct Case {
    const char* name;
    SchemeKey key;
    Owner owner;
  };
  // A key is given as whether it exists, the path in its marker, and its command. A command
  // decides when there is one: it must start the launcher named by the marker or, without a
  // marker, the one passed in. The marker alone counts only for a key without a command. Paths are
  // compared whole, so a matching file name or a matching end is not enough.
  const Case cases[] = {
      {"no key", {}, Owner::kNobody},
      {"marker of this installation, its command",
       {true, kLauncher, u"\"C:\\Program Files\\Tarnvik Launcher\\launcher.exe\" \"%1\""},
       Owner::kUs},
      {"marker of another copy, that copy's command",
       {true, u"D:\\Copy\\launcher.exe", u"\"D:\\Copy\\launcher.exe\" \"%1\""},
       Owner::kUs},
      // Another program rewrote the command after us; the marker stayed behind.
      {"marker of this installation, another program's command",
       {true, kLauncher, u"\"C:\\x\\other.exe\" \"%1\""},
       Owner::kAnother},
      {"marker of another copy, another program's command",
       {true, u"D:\\Copy\\launcher.exe", u"\"C:\\Games\\Acme\\launcher.exe\" \"%1\""},
       Owner::kAnother},
      {"marker of another copy", {true, u"D:\\Copy\\launcher.exe", std::nullopt}, Owner::kUs},
      {"this launcher",
       {true, std::nullopt, u"\"C:\\Program Files\\Tarnvik Launcher\\launcher.exe\" \"%1\""},
       Owner::kUs},
      {"this launcher, other case and slashes",
       {true, std::nullopt, u"\"c:/program files/tarnvik launcher/LAUNCHER.EXE\" \"%1\""},
       Owner::kUs},
      {"this launcher, unquoted path with blanks",
       {true, std::nullopt, u"C:\\Program Files\\Tarnvik Launcher\\launcher.exe \"%1\""},
       Owner::kUs},
      {"another program's launcher.exe",
       {true, std::nullopt, u"\"C:\\Games\\Acme\\launcher.exe\" --play \"%1\""},
       Owner::kAnother},
      {"a longer path ending in ours",
       {true, std::nullopt, u"\"X:\\C:\\Program Files\\Tarnvik Launcher\\launcher.exe\" \"%1\""},
       Owner::kAnother},
      {"another program", {true, std::nullopt, u"\"C:\\Mail\\mailer.exe\" \"%1\""}, Owner::kAnother},
      {"a key without a command", {true, std::nullopt, std::nullopt}, Owner::kAnother},
      {"an empty command", {true, std::nullopt, u""}, Owner::kAnother},
  };
  for (const Case& c : cases) EXPECT_EQ(OwnerOf(c.key, kLauncher), c.owner) << c.name;
}

TEST(OwnerOf, AnEmptyCommandIsNeverTheLauncherOfAnUnknownPath) {
  // Both paths are empty and would compare equal, yet that must not make the key ours.
  EXPECT_EQ(OwnerOf({true, std::nullopt, u""}, u""), Owner::kAnother);
}

}  // namespace
