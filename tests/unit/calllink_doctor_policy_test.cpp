/*
 * Tests how CheckPolicy reports the link policy: where it comes from, which rules are in force and
 * which values make the launcher refuse every link. One overload gets a launcher path and reads
 * the launcher.ini beside it, so its tests write real files into a temporary folder. The other
 * gets a PolicyInEffect built here, which lets Group Policy values be tested without a registry.
 * RulesInForce produces some expected lines with the launcher's own parser, so those cases check
 * that the rules are passed on, not how each is worded.
 */
#include "calllink/doctor_policy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "base/text.h"
#include "launcher/link_policy.h"

namespace {

using namespace calllink;
namespace fs = std::filesystem;

// The OK lines doctor writes for a policy of these keys: each line DescribeLinkPolicy gives for it.
std::string RulesInForce(const std::map<std::u16string_view, std::u16string>& keys) {
  std::vector<PolicyEntry> entries;
  // The map hands the entries over sorted by key, whatever order the case lists them in.
  for (const auto& [key, value] : keys) entries.push_back({std::u16string(key), value});
  const LinkPolicy policy = ParseLinkPolicy(entries);
  std::string out;
  // Each line gets OK here, so a rule reported as WARN, such as an allow-list that allows nothing,
  // has to be written out in its case.
  for (const std::u16string& line : DescribeLinkPolicy(policy)) out += "OK    Policy: " + Utf16ToUtf8(line) + "\n";
  return out;
}

TEST(DoctorPolicy, ListsEachRuleInForceAndFailsOnAValueTheLauncherCannotRead) {
  const fs::path dir = fs::temp_directory_path() / ("calllink_doctor_policy_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "launcher") << "";
  struct Case {
    const char* ini;
    // $INI marks the place of launcher.ini's path, which is known only at run time because the
    // folder name holds the process id.
    std::string report;
  };
  // A key that is unknown or cannot be read costs the launcher every link, yet the rules that
  // could be read are still listed after the FAIL line. An empty AllowedCommands with
  // EditConditions=any restricts nothing and is reported as no policy, while a lone comma in
  // AllowedTables is a list without entries and refuses every table.
  const Case cases[] = {
      {"[Logging]\nLevel=DEBUG\n",
       "OK    Policy: none, links may use every command, table and component\ndoctor: 0 FAIL, 0 WARN\n"},
      {"[Policy]\nAllowedCommands=\nEditConditions=any\n",
       "OK    Policy: none, links may use every command, table and component\ndoctor: 0 FAIL, 0 WARN\n"},
      {"[policy]\nallowedcommands=edit\neditconditions=IdentifiersOnly\n",
       "OK    Policy: from $INI\n" +
           RulesInForce({{u"AllowedCommands", u"edit"}, {u"EditConditions", u"IdentifiersOnly"}}) +
           "doctor: 0 FAIL, 0 WARN\n"},
      {"[Policy]\nAllowedCommands=edit\nMaxLinkLength=lots\n",
       "OK    Policy: from $INI\n"
       "FAIL  Policy: MaxLinkLength=lots cannot be read, so the launcher refuses every link; see docs/deploy.md "
       "for the keys and their values\n" +
           RulesInForce({{u"AllowedCommands", u"edit"}}) + "doctor: 1 FAIL, 0 WARN\n"},
      // A typing error is never silence: an unknown key fails, a section close to Policy warns.
      {"[Policy]\nAllowedComands=edit\nAllowedTables=ADDRESS\n",
       "OK    Policy: from $INI\n"
       "FAIL  Policy: AllowedComands is no key of [Policy] (the keys: AllowedCommands, AllowedTables, "
       "AllowedComponents, EditConditions, MaxLinkLength, RefuseValues), so the launcher refuses every link; see "
       "docs/deploy.md for the keys and their values\n" +
           RulesInForce({{u"AllowedTables", u"ADDRESS"}}) + "doctor: 1 FAIL, 0 WARN\n"},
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
       "OK    Policy: from $INI\n"
       "WARN  Policy: AllowedTables=(nothing): new, edit and list links are refused on every table\n"
       "doctor: 0 FAIL, 1 WARN\n"},
  };
  for (const Case& c : cases) {
    // Each case starts without the previous INI; remove_all accepts that there is none yet in the
    // first round.
    fs::remove_all(dir / "launcher.ini");
    std::ofstream(dir / "launcher.ini", std::ios::binary) << c.ini;
    const std::vector<Check> checks = CheckPolicy(Utf8ToUtf16((dir / "launcher").string()));
    std::string report = c.report;
    // Reports of no policy do not hold the mark and stay as they are; 4 is the length of $INI.
    if (const std::size_t at = report.find("$INI"); at != std::string::npos)
      report.replace(at, 4, (dir / "launcher.ini").string());
    EXPECT_EQ(Utf16ToUtf8(FormatChecks(checks)), report) << c.ini;
    // The two spaces belong to a verdict at the start of a line. The summary's "0 FAIL, 0 WARN"
    // has a comma there, so it is not taken for a failure.
    EXPECT_EQ(AnyFailed(checks), c.report.find("FAIL  ") != std::string::npos);
  }
  fs::remove_all(dir);
}

TEST(DoctorPolicy, NamesGroupPolicyAsTheSourceEvenWhenItRestrictsNothing) {
  const std::u16string source = u"Group Policy (HKLM\\Software\\Policies\\Tarnvik\\Launcher)";
  struct Case {
    std::vector<platform::PolicyRegistryValue> values;
    std::string report;
  };
  const std::string from =
      "OK    Policy: from Group Policy (HKLM\\Software\\Policies\\Tarnvik\\Launcher), which every copy of the "
      "launcher obeys; launcher.ini's [Policy] is not read\n";
  // An empty list still names Group Policy as the source, because launcher.ini's [Policy] goes
  // unread even then. MaxLinkLength given as the text 2000 fails although its digits are a number:
  // the registry type counts, and the message names it as REG_SZ.
  const Case cases[] = {
      {{}, from + "OK    Policy: none, links may use every command, table and component\ndoctor: 0 FAIL, 0 WARN\n"},
      {{{u"AllowedCommands", platform::PolicyRegistryValue::Kind::kText, u"edit", 0}},
       from + "OK    Policy: AllowedCommands=edit: links of other commands are refused\ndoctor: 0 FAIL, 0 WARN\n"},
      {{{u"MaxLinkLength", platform::PolicyRegistryValue::Kind::kText, u"2000", 0}},
       from + "FAIL  Policy: MaxLinkLength=2000 (REG_SZ) cannot be read, so the launcher refuses every link; see "
              "docs/deploy.md for the keys and their values\ndoctor: 1 FAIL, 0 WARN\n"},
  };
  for (const Case& c : cases) {
    // Built directly, so the source and the values come from the case and no launcher.ini is
    // involved.
    const PolicyInEffect inEffect{PolicySource::kMachineGroupPolicy, source,
                                  ParsePolicyValues({c.values, std::nullopt})};
    const std::vector<Check> checks = CheckPolicy(inEffect);
    EXPECT_EQ(Utf16ToUtf8(FormatChecks(checks)), c.report);
  }
}

TEST(DoctorPolicy, FailsWhenLauncherIniExistsButCannotBeRead) {
  const fs::path dir = fs::temp_directory_path() / ("calllink_doctor_policy_unreadable_" + std::to_string(getpid()));
  fs::create_directories(dir / "launcher.ini");  // a folder in its place: unreadable whoever runs the test
  std::ofstream(dir / "launcher") << "";
  const std::vector<Check> checks = CheckPolicy(Utf8ToUtf16((dir / "launcher").string()));
  // Removed before the assertions, because ASSERT_GE returns from the test at once and would leave
  // the folder behind. The checks are already held in the vector.
  fs::remove_all(dir);
  // After the line naming the source, the file that cannot be read.
  ASSERT_GE(checks.size(), 2u);
  EXPECT_TRUE(Utf16ToUtf8(checks[0].text).starts_with("Policy: from ")) << Utf16ToUtf8(checks[0].text);
  EXPECT_EQ(checks[1].verdict, Verdict::kFail);
  // Compared only up to the bracket, so the reason given inside it may vary between systems.
  EXPECT_TRUE(Utf16ToUtf8(checks[1].text).starts_with("Policy: launcher.ini exists but cannot be read ("))
      << Utf16ToUtf8(checks[1].text);
  EXPECT_TRUE(AnyFailed(checks));
}

}  // namespace
