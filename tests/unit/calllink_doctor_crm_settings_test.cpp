/*
 * Writes one launcher.ini after another into a temporary folder, has CheckCrmSettings find it
 * through the launcher's path, and compares the formatted report, summary included.
 */
#include "calllink/doctor_crm_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/text.h"

namespace {

using namespace calllink;
namespace fs = std::filesystem;

TEST(DoctorCrmSettings, NamesTheKeysThatAreSetAndWarnsOfAValueTheLauncherWouldNotUse) {
  // The process id keeps test processes that run at once out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("calllink_doctor_crm_settings_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "launcher") << "";
  struct Case {
    const char* ini;
    std::string report;
  };
  // BusyWaitSeconds is reported first even where the INI has the keys the other way round. Zero is
  // valid for it but not for CallTimeoutSeconds, whose range starts at 1; a refused value falls
  // back to 20 s or 60 s.
  const Case cases[] = {
      {"[Logging]\nLevel=DEBUG\n", "doctor: 0 FAIL, 0 WARN\n"},
      {"[Crm]\nBusyWaitSeconds=5\nCallTimeoutSeconds=90\n",
       "OK    [Crm] BusyWaitSeconds=5: a busy CRM is waited for 5 s\n"
       "OK    [Crm] CallTimeoutSeconds=90: a CRM call that has not returned is reported as hung after 90 s\n"
       "doctor: 0 FAIL, 0 WARN\n"},
      {"[crm]\nbusywaitseconds=0\n",
       "OK    [Crm] BusyWaitSeconds=0: a busy CRM is waited for 0 s\ndoctor: 0 FAIL, 0 WARN\n"},
      {"[Crm]\nCallTimeoutSeconds=0\nBusyWaitSeconds=lang\n",
       "WARN  [Crm] BusyWaitSeconds=lang is no whole number from 0 to 3600, so the launcher waits 20 s; write a number "
       "of seconds\n"
       "WARN  [Crm] CallTimeoutSeconds=0 is no whole number from 1 to 3600, so the launcher waits 60 s; write a number "
       "of seconds\n"
       "doctor: 0 FAIL, 2 WARN\n"},
  };
  for (const Case& c : cases) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is read, and opening it drops the previous case's text.
    std::ofstream(dir / "launcher.ini", std::ios::binary) << c.ini;
    const std::vector<Check> checks = CheckCrmSettings(Utf8ToUtf16((dir / "launcher").string()));
    EXPECT_EQ(Utf16ToUtf8(FormatChecks(checks)), c.report) << c.ini;
  }
  fs::remove_all(dir);
}

}  // namespace
