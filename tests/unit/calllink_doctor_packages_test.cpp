/*
 * Tests two warnings: of a launcher.ini left in a folder without a launcher, and of a user's
 * scheme registration that hides the machine's. Paths, folders and the answer to whether a file
 * exists are passed in, so Windows paths can be tested without such files on disk.
 */
#include "calllink/doctor_packages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/text.h"

namespace {

using namespace calllink;

TEST(DoctorPackages, WarnsOfALauncherIniNoLauncherReads) {
  const std::u16string launcher = u"C:\\Program Files (x86)\\Tarnvik Launcher\\launcher.exe";
  struct Case {
    const char* name;
    // The files that exist in this case. They are looked up by exact spelling, unlike on Windows,
    // so a path joined with a doubled backslash would not be found.
    std::set<std::u16string> files;
    std::vector<std::u16string> folders;
    std::size_t warnings;
  };
  // The expected text has this folder without a trailing backslash, also for the case that passes
  // one.
  const std::u16string other = u"C:\\Program Files\\Tarnvik Launcher";
  const Case cases[] = {
      {"left in the other package's folder", {other + u"\\launcher.ini"}, {other}, 1},
      {"a remembered folder with its slash", {other + u"\\launcher.ini"}, {other + u"\\"}, 1},
      {"named twice, warned once", {other + u"\\launcher.ini"}, {other, u"c:\\program files\\tarnvik launcher\\"}, 1},
      {"beside another launcher, it is that one's", {other + u"\\launcher.ini", other + u"\\launcher.exe"}, {other}, 0},
      {"no INI there", {}, {other}, 0},
      {"the launcher's own folder",
       {u"C:\\Program Files (x86)\\Tarnvik Launcher\\launcher.ini"},
       {u"C:\\PROGRAM FILES (X86)\\Tarnvik Launcher"},
       0},
      {"no folder", {other + u"\\launcher.ini"}, {u""}, 0},
  };
  for (const Case& c : cases) {
    const std::vector<Check> checks = CheckLeftOverIni(
        launcher, c.folders, [&c](std::u16string_view path) { return c.files.count(std::u16string(path)) > 0; });
    // Stops the test on a wrong count; without it the loop below would pass unnoticed when no
    // check came back.
    ASSERT_EQ(checks.size(), c.warnings) << c.name;
    for (const Check& check : checks) {
      EXPECT_EQ(check.verdict, Verdict::kWarn) << c.name;
      EXPECT_EQ(check.text,
                u"launcher.ini is left in C:\\Program Files\\Tarnvik Launcher, where no launcher reads it (the other "
                u"package's folder?): this launcher reads C:\\Program Files (x86)\\Tarnvik Launcher\\launcher.ini; "
                u"move the file here if its settings and [Policy] are still meant")
          << c.name;
    }
  }
}

// The last argument tells whether the machine's Group Policy applies to the user's copy. It
// changes only the end of the text: both results are WARN, and the unbound one adds how to set a
// policy or remove the registration.
TEST(DoctorPackages, AShadowingRegistrationSaysWhetherTheMachinesPolicyBindsThatCopy) {
  const std::u16string user = u"C:\\Users\\anna\\Tools\\launcher.exe";
  const std::u16string machine = u"C:\\Program Files\\Tarnvik Launcher\\launcher.exe";
  // Shared by both expectations, so the two texts can differ only after this part.
  const std::u16string start =
      u"scheme tarnvik: the user's registration (HKCU\\Software\\Classes\\tarnvik) shadows the machine's "
      u"(HKLM\\Software\\Classes\\tarnvik): clicked links start C:\\Users\\anna\\Tools\\launcher.exe, not "
      u"C:\\Program Files\\Tarnvik Launcher\\launcher.exe; ";
  const Check bound = CheckShadowedScheme(u"tarnvik", user, machine, true);
  EXPECT_EQ(bound.verdict, Verdict::kWarn);
  EXPECT_EQ(bound.text, start + u"Group Policy (HKLM\\Software\\Policies\\Tarnvik\\Launcher) binds that copy too");
  const Check unbound = CheckShadowedScheme(u"tarnvik", user, machine, false);
  EXPECT_EQ(unbound.verdict, Verdict::kWarn);
  EXPECT_EQ(unbound.text, start +
                              u"no machine Group Policy binds it, so that copy obeys only its own launcher.ini's "
                              u"[Policy]: set the policy by Group Policy (docs/deploy.md), or remove the user's "
                              u"registration (calllink unregister --scheme tarnvik, run beside that copy)");
}

}  // namespace
