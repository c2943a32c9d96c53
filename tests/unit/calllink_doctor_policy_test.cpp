#include "calllink/doctor_policy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/text.h"

namespace {

using namespace calllink;
namespace fs = std::filesystem;

TEST(DoctorPolicy, ListsEachRuleInForceAndFailsOnAValueTheLauncherCannotRead) {
  const fs::path dir = fs::temp_directory_path() / ("calllink_doctor_policy_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "launcher") << "";
  struct Case {
    const char* ini;
    std::string report;
  };
  const Case cases[] = {
      {"[Logging]\nLevel=DEBUG\n",
       "OK    Policy: none, links may use every command, table and component\ndoctor: 0 FAIL, 0 WARN\n"},
      {"[Policy]\nAllowedCommands=\nEditConditions=any\n",
       "OK    Policy: none, links may use every command, table and component\ndoctor: 0 FAIL, 0 WARN\n"},
      {"[policy]\nallowedcommands=edit\neditconditions=IdentifiersOnly\n",
       "OK    Policy: AllowedCommands=edit: links of other commands are refused\n"
       "OK    Policy: EditConditions=IdentifiersOnly: edit links open records by identifier (0x...) only\n"
       "doctor: 0 FAIL, 0 WARN\n"},
      {"[Policy]\nAllowedCommands=edit\nMaxLinkLength=lots\n",
       "FAIL  Policy: MaxLinkLength=lots cannot be read, so the launcher refuses every link; see docs/deploy.md "
       "for the keys and their values\n"
       "OK    Policy: AllowedCommands=edit: links of other commands are refused\n"
       "doctor: 1 FAIL, 0 WARN\n"},
      // A typing error is never silence: an unknown key fails, a section close to Policy warns.
      {"[Policy]\nAllowedComands=edit\nAllowedTables=ADDRESS\n",
       "FAIL  Policy: AllowedComands is no key of [Policy] (the keys: AllowedCommands, AllowedTables, "
       "AllowedComponents, EditConditions, MaxLinkLength, RefuseValues), so the launcher refuses every link; see "
       "docs/deploy.md for the keys and their values\n"
       "OK    Policy: AllowedTables=ADDRESS: new and edit links on other tables are refused\n"
       "doctor: 1 FAIL, 0 WARN\n"},
      {"[Polcy]\nAllowedCommands=edit\n",
       "WARN  Policy: the section [Polcy] is not [Policy], so the launcher does not read its keys; rename it "
       "[Policy] if it holds the policy\n"
       "OK    Policy: none, links may use every command, table and component\n"
       "doctor: 0 FAIL, 1 WARN\n"},
      {"[Logging]\nLevel=DEBUG\n[Policies]\n[Police]\n[Polizei]\n",
       "WARN  Policy: the section [Policies] is not [Policy], so the launcher does not read its keys; rename it "
       "[Policy] if it holds the policy\n"
       "WARN  Policy: the section [Police] is not [Policy], so the launcher does not read its keys; rename it "
       "[Policy] if it holds the policy\n"
       "OK    Policy: none, links may use every command, table and component\n"
       "doctor: 0 FAIL, 2 WARN\n"},
      // An allow-list without a word allows nothing.
      {"[Policy]\nAllowedTables=,\n",
       "WARN  Policy: AllowedTables=(nothing): new and edit links are refused on every table\n"
       "doctor: 0 FAIL, 1 WARN\n"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir / "launcher.ini");
    std::ofstream(dir / "launcher.ini", std::ios::binary) << c.ini;
    const std::vector<Check> checks = CheckPolicy(Utf8ToUtf16((dir / "launcher").string()));
    EXPECT_EQ(Utf16ToUtf8(FormatChecks(checks)), c.report) << c.ini;
    EXPECT_EQ(AnyFailed(checks), c.report.find("FAIL  ") != std::string::npos);
  }
  fs::remove_all(dir);
}

TEST(DoctorPolicy, FailsWhenLauncherIniExistsButCannotBeRead) {
  const fs::path dir = fs::temp_directory_path() / ("calllink_doctor_policy_unreadable_" + std::to_string(getpid()));
  fs::create_directories(dir / "launcher.ini");  // a folder in its place: unreadable whoever runs the test
  std::ofstream(dir / "launcher") << "";
  const std::vector<Check> checks = CheckPolicy(Utf8ToUtf16((dir / "launcher").string()));
  fs::remove_all(dir);
  ASSERT_FALSE(checks.empty());
  EXPECT_EQ(checks.front().verdict, Verdict::kFail);
  EXPECT_TRUE(Utf16ToUtf8(checks.front().text).starts_with("Policy: launcher.ini exists but cannot be read ("))
      << Utf16ToUtf8(checks.front().text);
  EXPECT_TRUE(AnyFailed(checks));
}

}  // namespace
