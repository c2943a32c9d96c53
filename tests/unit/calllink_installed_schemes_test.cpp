// The schemes an installation registered: build's default and explain's warning of a link of another.
#include "calllink/installed_schemes.h"

#include <gtest/gtest.h>

#include <map>

#include "base/text.h"
#include "calllink/scheme_warning.h"
#include "tests/support/fake_classes_store.h"

namespace {

using namespace calllink;

// Both the keys in the cases and the call to RegisteredSchemes use this path; a scheme's key
// counts as the launcher's by it.
constexpr char16_t kLauncher[] = u"C:\\Program Files\\Tarnvik Launcher\\launcher.exe";

// Keeps the order, which is part of what is tested; an empty list gives an empty string.
std::string Joined(const std::vector<std::u16string>& schemes) {
  std::string out;
  for (const auto& scheme : schemes) out += (out.empty() ? "" : ",") + Utf16ToUtf8(scheme);
  return out;
}

// The user's Scheme value comes before the machine's, and both before a scheme that calllink
// register remembered: a machine's mycrm precedes a user's crmlink of that kind. The default
// scheme, if its key is the launcher's, also follows the Scheme values.
TEST(InstalledSchemes, AreWhatTheInstallationsRememberedAndTheDefaultWhereItIsTheLaunchers) {
  const struct {
    const char* what;
    // Key path below Software\Classes, then value name, then data; an empty value name is the
    // key's default value.
    std::map<std::u16string, std::map<std::u16string, std::u16string>> user, machine;
    // A Scheme value counts even where the case has no key for that scheme, and comes out in lower
    // case: CrmLink gives crmlink. One remembered by calllink register counts only while its own
    // key is the launcher's, so crmtest, whose open command starts another program, is left out.
    std::string schemes;
    // The first scheme of the list, or the default scheme where the list is empty.
    std::string installed;
  } cases[] = {
      {"nothing registered", {}, {}, "", "tarnvik"},
      {"the MSI with SCHEME=crmlink", {}, {{u"tarnvik.launcher", {{u"Scheme", u"CrmLink"}}}}, "crmlink", "crmlink"},
      {"the user's installation before the machine's",
       {{u"tarnvik.launcher", {{u"Scheme", u"mycrm"}}}},
       {{u"tarnvik.launcher", {{u"Scheme", u"crmlink"}}}},
       "mycrm,crmlink",
       "mycrm"},
      {"a remembered scheme that is none is left out",
       {{u"tarnvik.launcher", {{u"Scheme", u"x"}}}},
       {{u"tarnvik.launcher", {{u"Scheme", u"crm link"}}}},
       "",
       "tarnvik"},
      {"the default scheme registered by calllink register",
       {{u"tarnvik", {{u"Tarnvik.Launcher", kLauncher}}}},
       {{u"tarnvik.launcher", {{u"Scheme", u"crmlink"}}}},
       "crmlink,tarnvik",
       "crmlink"},
      {"a scheme calllink register remembered, its key the launcher's",
       {{u"tarnvik.launcher\\registered by calllink\\crmlink", {{u"", kLauncher}}},
        {u"crmlink", {{u"Tarnvik.Launcher", kLauncher}}}},
       {},
       "crmlink",
       "crmlink"},
      {"the MSI's scheme before one calllink register remembered",
       {{u"tarnvik.launcher\\registered by calllink\\crmlink", {{u"", kLauncher}}},
        {u"crmlink", {{u"Tarnvik.Launcher", kLauncher}}}},
       {{u"tarnvik.launcher", {{u"Scheme", u"mycrm"}}}},
       "mycrm,crmlink",
       "mycrm"},
      {"a remembered scheme whose key is gone or another program's counts not",
       {{u"tarnvik.launcher\\registered by calllink\\crmlink", {{u"", kLauncher}}},
        {u"tarnvik.launcher\\registered by calllink\\crmtest", {{u"", kLauncher}}},
        {u"crmtest", {{u"Tarnvik.Launcher", kLauncher}}},
        {u"crmtest\\shell\\open\\command", {{u"", u"C:\\Other\\other.exe \"%1\""}}}},
       {},
       "",
       "tarnvik"},
      {"the default scheme's key of another program counts not",
       {},
       {{u"tarnvik", {}}, {u"tarnvik\\shell\\open\\command", {{u"", u"C:\\Other\\other.exe \"%1\""}}}},
       "",
       "tarnvik"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeClassesStore user(u"HKCU\\Software\\Classes"), machine;
    // Finding the schemes only reads: both stores refuse every change.
    user.refusal = machine.refusal = platform::RegistryResult{platform::RegistryStatus::kAccessDenied, u"read only"};
    user.keys = c.user;
    machine.keys = c.machine;
    const std::vector<std::u16string> schemes = RegisteredSchemes(user, machine, kLauncher);
    EXPECT_EQ(Joined(schemes), c.schemes);
    EXPECT_EQ(Utf16ToUtf8(InstalledScheme(schemes)), c.installed);
  }
}

TEST(InstalledSchemes, ExplainWarnsOfALinkOfASchemeThisMachineStartsNothingFor) {
  const std::vector<std::u16string> registered = {u"crmlink", u"tarnvik"};
  EXPECT_FALSE(UnregisteredSchemeWarning(u"crmlink://nav/Sales", registered));
  // Schemes compare without regard to case.
  EXPECT_FALSE(UnregisteredSchemeWarning(u"TARNVIK://nav/Sales", registered));
  EXPECT_FALSE(UnregisteredSchemeWarning(u"other://nav/Sales", {}));  // nothing to compare with
  // The scheme crm is the beginning of the registered crmlink, yet it has to match as a whole and
  // so is warned of.
  const std::optional<Warning> warning = UnregisteredSchemeWarning(u"crm://nav/Sales", registered);
  // Ends the test on an empty optional, which the lines below dereference.
  ASSERT_TRUE(warning);
  EXPECT_EQ(warning->code, "scheme-not-registered");
  EXPECT_NE(warning->message.english.find(u"(registered: crmlink, tarnvik)"), std::u16string::npos);
  // The suggested link takes the first registered scheme and keeps everything after the original
  // one.
  EXPECT_EQ(warning->fix.english,
            u"write the link as crmlink://nav/Sales, or register the scheme (calllink register --scheme crm)");

  // Through explain's command line, with the schemes a machine registered.
  CommandOutput output;
  // The last argument supplies the registered schemes, so the answer does not depend on the
  // machine that runs the test. The warning leaves the exit code at kExitOk.
  EXPECT_EQ(RunExplainCommand({u"--json", u"tarnvik://nav/Sales"}, output, {},
                              [] { return std::vector<std::u16string>{u"crmlink"}; }),
            kExitOk);
  // Even the default scheme is warned of here, as crmlink is the only one registered.
  EXPECT_NE(Utf16ToUtf8(output.out).find("\"code\":\"scheme-not-registered\""), std::string::npos)
      << Utf16ToUtf8(output.out);
}

}  // namespace
