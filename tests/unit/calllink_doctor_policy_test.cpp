/*
 * Writes small launcher.ini files into a temporary folder, runs CheckPolicy on the launcher path
 * beside them and compares the whole report, summary included. AnyFailed must agree with the FAIL
 * lines of that report.
 */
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
  // The process id keeps test runs at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("calllink_doctor_policy_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "launcher") << "";
  struct Case {
    const char* ini;
    std::string report;
  };
  // An empty AllowedCommands and EditConditions=any count as no rule, and section and key names
  // match in any case.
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
  };
  for (const Case& c : cases) {
    // The stream is a temporary, so the file is closed and complete before CheckPolicy reads it,
    // and each opening drops the previous case's text.
    std::ofstream(dir / "launcher.ini", std::ios::binary) << c.ini;
    const std::vector<Check> checks = CheckPolicy(Utf8ToUtf16((dir / "launcher").string()));
    EXPECT_EQ(Utf16ToUtf8(FormatChecks(checks)), c.report) << c.ini;
    // The two spaces matter: "FAIL  " matches a report line but not "0 FAIL, 0 WARN".
    EXPECT_EQ(AnyFailed(checks), c.report.find("FAIL  ") != std::string::npos);
  }
  fs::remove_all(dir);
}

}  // namespace
