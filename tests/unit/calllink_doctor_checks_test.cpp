/*
 * Tests the checks behind calllink's doctor command one at a time, then the command as a whole.
 * The fixture gives each of its tests a folder with an empty file as the launcher, and the tests
 * add an INI, a COM registry file or further programs as needed. Tables of cases drive the INI,
 * scheme and class checks, comparing verdicts and report text. The last test runs doctor against
 * the reference CRM and reads the journal to see that the logon arrived.
 */
#include "calllink/doctor_checks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/text.h"
#include "calllink/command.h"
#include "calllink/doctor_crm_class.h"
#include "tests/support/files.h"
#include "tests/support/journal.h"
#include "tests/support/refcrm_environment.h"
#include "tests/support/scoped_environment_variable.h"

namespace {

using namespace calllink;
namespace fs = std::filesystem;

// The report as FormatChecks writes it, closing count line included, both for comparisons and for
// failure messages.
std::string Text(const std::vector<Check>& checks) {
  return Utf16ToUtf8(FormatChecks(checks));
}

// A launcher in a fresh folder, with the INI text given.
class DoctorTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs at the same time apart, the test name the tests within one run.
    dir_ = fs::temp_directory_path() / ("calllink_doctor_" + std::to_string(getpid()) + "_" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    // A failed test leaves its folder behind, and a later process can get the same id, so old
    // contents go first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    launcher_ = dir_ / "launcher";
    std::ofstream(launcher_) << "";
  }
  void TearDown() override {
    // After a failure the folder stays, so its files can be examined.
    if (!HasFailure()) fs::remove_all(dir_);
  }
  // The stream is a temporary that closes at the end of the statement, so a check called next
  // reads the full text. A second call replaces the earlier INI.
  void WriteIni(const std::string& text) { std::ofstream(dir_ / "launcher.ini") << text; }
  // The checks are given the launcher's path alone; the reports show that CheckIni takes the
  // launcher.ini beside it.
  std::u16string Launcher() const { return Utf8ToUtf16(launcher_.string()); }

  fs::path dir_;
  fs::path launcher_;
};

TEST_F(DoctorTest, ChecksTheIniAsTheLauncherReadsIt) {
  // The row with the expanded path needs this value: %DOCTOR_TEST_DIR%/x.log has to become a file
  // in the test's folder.
  ScopedEnvironmentVariable testDir("DOCTOR_TEST_DIR", dir_.string());
  // Removed explicitly, so the row about an unset variable holds even where the surrounding
  // environment defines it.
  ScopedEnvironmentVariable unset("DOCTOR_TEST_UNSET", std::nullopt);
  // The first row needs this folder to exist; the folder "nowhere" of a later row is deliberately
  // not created.
  fs::create_directories(dir_ / "logs");
  struct Case {
    std::string name;
    std::string ini;     // "$D" stands for the folder
    std::string report;  // what FormatChecks gives, "$D" again for the folder
  };
  // One setting can draw several findings. In the last row the unset variable and the relative
  // path give a WARN each and the missing folder a FAIL, hence 1 FAIL, 2 WARN. The third row also
  // shows that section and key names match in any case and that quotes around a value are dropped.
  const std::vector<Case> cases = {
      {"good", "[Logging]\nLevel=debug\nFilePath=$D/logs/launcher.log\n",
       "OK    INI: $D/launcher.ini\n"
       "OK    Level=debug\n"
       "OK    FilePath \"$D/logs/launcher.log\": folder present, file writable\n"
       "doctor: 0 FAIL, 0 WARN\n"},
      {"defaults", "[Logging]\n",
       "OK    INI: $D/launcher.ini\n"
       "OK    Level is not set: ERROR (errors only)\n"
       "WARN  FilePath is not set: log lines go to the debugger output (DebugView shows them); for a file set "
       "FilePath, e.g. FilePath=%LOCALAPPDATA%\\Tarnvik\\launcher.log\n"
       "doctor: 0 FAIL, 1 WARN\n"},
      {"unknown level, expanded path", "[logging]\nlevel = 'VERBOSE'\nfilepath=%DOCTOR_TEST_DIR%/x.log\n",
       "OK    INI: $D/launcher.ini\n"
       "WARN  Level=VERBOSE is no level, so the launcher takes ERROR; write DEBUG, INFO, WARN or ERROR\n"
       "OK    FilePath \"%DOCTOR_TEST_DIR%/x.log\" = \"$D/x.log\": folder present, file writable\n"
       "doctor: 0 FAIL, 1 WARN\n"},
      {"missing folder", "[Logging]\nFilePath=$D/nowhere/x.log\n",
       "OK    INI: $D/launcher.ini\n"
       "OK    Level is not set: ERROR (errors only)\n"
       "FAIL  FilePath \"$D/nowhere/x.log\": the folder \"$D/nowhere\" does not exist and the launcher does not "
       "create it; create it or change FilePath\n"
       "doctor: 1 FAIL, 0 WARN\n"},
      {"unset variable", "[Logging]\nLevel=ERROR\nFilePath=%DOCTOR_TEST_UNSET%/x.log\n",
       "OK    INI: $D/launcher.ini\n"
       "OK    Level=ERROR\n"
       "WARN  FilePath \"%DOCTOR_TEST_UNSET%/x.log\": %DOCTOR_TEST_UNSET% is not set here, so the launcher writes to "
       "a folder of that name; set the variable or write the path out\n"
       "WARN  FilePath \"%DOCTOR_TEST_UNSET%/x.log\" is relative: it is taken from the folder the launcher is "
       "started in, which for a clicked link is not its own; write a full path\n"
       "FAIL  FilePath \"%DOCTOR_TEST_UNSET%/x.log\": the folder \"%DOCTOR_TEST_UNSET%\" does not exist and the "
       "launcher does not create it; create it or change FilePath\n"
       "doctor: 1 FAIL, 2 WARN\n"},
  };
  // The search starts over after each replacement, so it relies on the folder's own path not
  // containing "$D".
  auto withDir = [&](std::string text) {
    for (std::size_t at; (at = text.find("$D")) != std::string::npos;) text.replace(at, 2, dir_.string());
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteIni(withDir(c.ini));
    // The whole report is compared, so the order of the findings and the closing counts are tested
    // along with their wording.
    EXPECT_EQ(Text(CheckIni(Launcher())), withDir(c.report));
  }
  // The reports above say "file writable" for files that did not exist before, so the check must
  // leave none behind.
  EXPECT_FALSE(fs::exists(dir_ / "logs" / "launcher.log")) << "the check wrote a file";
  EXPECT_FALSE(fs::exists(dir_ / "x.log")) << "the check left the file it created";
}

TEST_F(DoctorTest, AnIniMissingIsAWarningAndALogFileThatCannotBeWrittenAFailure) {
  // No INI has been written at this point. That is a warning and not a failure, since the launcher
  // still logs errors to the debugger output.
  EXPECT_EQ(Text(CheckIni(Launcher())),
            "WARN  INI: \"" + dir_.string() +
                "/launcher.ini\" is missing: the launcher logs errors to the debugger output only; copy "
                "launcher.ini.sample to launcher.ini\ndoctor: 0 FAIL, 1 WARN\n");

  // A folder where the file should be: no one can open it for appending, not even an administrator.
  fs::create_directories(dir_ / "launcher.log");
  WriteIni("[Logging]\nFilePath=" + (dir_ / "launcher.log").string() + "\n");
  const std::vector<Check> checks = CheckIni(Launcher());
  EXPECT_TRUE(AnyFailed(checks));
  EXPECT_NE(Text(checks).find("launcher.log\": cannot be written: Cannot open file"), std::string::npos)
      << Text(checks);
}

// Each row is a registered command judged against a launcher path. Windows puts the link in place
// of %1, and the result is split at blanks outside quotes, so the quoting decides much of the
// verdict. An unquoted %1 fails because a link with a space would be cut. An unquoted program is a
// warning while its path has no blanks and a failure once it has.
TEST_F(DoctorTest, JudgesASchemesRegistrationAsWindowsSplitsItsCommand) {
  const std::u16string launcher = Launcher();
  const std::u16string quoted = u"\"" + launcher + u"\"";
  fs::create_directories(dir_ / "Tarnvik Launcher");
  // Unquoted, this path is ambiguous: Windows tries the part before the first blank with .exe
  // added, here "Tarnvik.exe" in the test's folder, and the report must name that file.
  const std::u16string spaced = Utf8ToUtf16((dir_ / "Tarnvik Launcher" / "launcher.exe").string());
  std::ofstream(dir_ / "Tarnvik Launcher" / "launcher.exe") << "";
  // A program that exists but is not the launcher under test, so its row expects a warning instead
  // of the failure for a missing program.
  fs::copy_file(launcher_, dir_ / "other");
  const std::u16string otherCopy = u"\"" + Utf8ToUtf16((dir_ / "other").string()) + u"\" \"%1\"";
  struct Case {
    std::u16string scheme;
    std::u16string command;
    std::optional<std::u16string> otherProgram;  // another program's command in the other hive
    // True for the machine's hive, HKLM, and false for the user's, HKCU; otherProgram then belongs
    // to the opposite one. It also decides whether the advice to unregister adds --all-users.
    bool machineWide;
    std::u16string launcher;
    Verdict verdict;
    std::string said;
  };
  // The two zoommtg rows differ in the hive alone. A user's key overrides the machine's, so a
  // launcher in HKCU takes the links from the other program, a failure; a launcher in HKLM just
  // loses them for this user, a warning.
  const std::vector<Case> cases = {
      {u"tarnvik", quoted + u" \"%1\"", {}, true, launcher, Verdict::kOk, ": \"" + launcher_.string() + "\" \"%1\""},
      {u"tarnvik",
       quoted + u" %1",
       {},
       true,
       launcher,
       Verdict::kFail,
       "does not quote %1, so a link with a space is cut"},
      {u"tarnvik", quoted, {}, true, launcher, Verdict::kFail, "does not pass the link"},
      {u"tarnvik",
       quoted + u" --debug \"%1\"",
       {},
       true,
       launcher,
       Verdict::kFail,
       "passes \"--debug\" first, and the launcher takes its first argument for the link"},
      {u"tarnvik",
       quoted + u" \"%1\" --debug /x",
       {},
       true,
       launcher,
       Verdict::kWarn,
       "passes more arguments, \"--debug /x\", which the launcher ignores"},
      {u"tarnvik", launcher + u" \"%1\"", {}, true, launcher, Verdict::kWarn, "the program is not quoted"},
      {u"tarnvik",
       spaced + u" \"%1\"",
       {},
       true,
       spaced,
       Verdict::kFail,
       "does not quote the program's path, which has blanks: Windows may start \"" + (dir_ / "Tarnvik").string() +
           ".exe\" instead"},
      {u"tarnvik",
       u"\"/nowhere/launcher\" \"%1\"",
       {},
       true,
       u"/nowhere/launcher",
       Verdict::kFail,
       "\"/nowhere/launcher\", which does not exist; repair the installation (msiexec /fa"},
      {u"tarnvik", u"", {}, false, launcher, Verdict::kFail, "names no program"},
      {u"tarnvik", otherCopy, {}, false, launcher, Verdict::kWarn, "another copy of the launcher"},
      {u"x", quoted + u" \"%1\"", {}, true, launcher, Verdict::kFail, "takes for a drive"},
      {u"mailto",
       quoted + u" \"%1\"",
       {},
       false,
       launcher,
       Verdict::kFail,
       "taken over a scheme of Windows or the browsers, so all of its links start the launcher; undo it with "
       "calllink unregister --scheme mailto"},
      {u"ms-settings",
       quoted + u" \"%1\"",
       {},
       true,
       launcher,
       Verdict::kFail,
       "calllink unregister --scheme ms-settings --all-users (as administrator)"},
      {u"zoommtg", quoted + u" \"%1\"", u"\"C:\\Zoom\\Zoom.exe\" \"%1\"", false, launcher, Verdict::kFail,
       "takes the scheme over from HKLM\\Software\\Classes\\zoommtg (another program's: \"\"C:\\Zoom\\Zoom.exe\" "
       "\"%1\"\"); this user's key overrides the machine's, so the other program no longer gets its links; undo it "
       "with calllink unregister --scheme zoommtg"},
      {u"zoommtg", quoted + u" \"%1\"", u"\"C:\\Zoom\\Zoom.exe\" \"%1\"", true, launcher, Verdict::kWarn,
       "for this user HKCU\\Software\\Classes\\zoommtg (another program's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.scheme + u": " + c.command));
    // The braces fill the registration by position, with machineWide ahead of the command, unlike
    // the order in Case.
    const Check check = CheckSchemeRegistration({c.scheme, c.machineWide, c.command, c.otherProgram}, c.launcher);
    EXPECT_EQ(check.verdict, c.verdict) << Utf16ToUtf8(check.text);
    EXPECT_NE(Utf16ToUtf8(check.text).find(c.said), std::string::npos) << Utf16ToUtf8(check.text);
  }
}

// The path names a file that was never created. Registering again would not bring it back, so the
// advice must be to repair, and the word "register" may not appear anywhere in the text.
TEST_F(DoctorTest, AMissingLauncherIsRepairedNotRegistered) {
  const Check check = CheckLauncherFile(Utf8ToUtf16((dir_ / "gone.exe").string()));
  EXPECT_EQ(check.verdict, Verdict::kFail);
  const std::string text = Utf16ToUtf8(check.text);
  EXPECT_NE(text.find("repair the installation (msiexec /fa"), std::string::npos) << text;
  EXPECT_EQ(text.find("register"), std::string::npos) << text;
}

TEST(DoctorFormat, ControlCharactersFromTheRegistryCannotBreakALine) {
  const std::string text = Utf16ToUtf8(FormatChecks({{Verdict::kOk, u"scheme a\r\nOK    forged\x1b[0m"}}));
  EXPECT_EQ(text, "OK    scheme a\\r\\nOK    forged\\u{1B}[0m\ndoctor: 0 FAIL, 0 WARN\n");
}

TEST_F(DoctorTest, FindsTheCrmClassInTheComRegistryFile) {
  const fs::path registry = dir_ / "com-registry.ini";
  const fs::path server = dir_ / "libcrm.so";
  struct Case {
    std::string name;
    std::string registryText;
    Verdict verdict;
    std::string said;
  };
  // The first row writes the class id in lower case and the second in upper case, and both are
  // found. The third has a comment and another class's entry, neither of which may count as a
  // match.
  const std::vector<Case> cases = {
      {"registered", "{7d3c2a10-4e55-4b1f-9a62-1c0d5e8f3b01}=" + server.string() + "\n", Verdict::kOk,
       server.string() + " (" + registry.string() + ")"},
      {"file missing", "{7D3C2A10-4E55-4B1F-9A62-1C0D5E8F3B01}=" + (dir_ / "gone.so").string() + "\n", Verdict::kFail,
       "gone.so\" (" + registry.string() + ") does not exist"},
      {"not registered", "; nothing\n{00000000-0000-0000-0000-000000000001}=" + server.string() + "\n", Verdict::kFail,
       "is not registered (looked in " + registry.string() + ")"},
  };
  // An empty file is enough for the kOk row, so this check asks for the server's presence and does
  // not load it; gone.so is never created.
  std::ofstream(server) << "";
  ScopedEnvironmentVariable comRegistry("COM_REGISTRY", registry.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opening the file again truncates it, so no entry of the previous row is left.
    std::ofstream(registry) << c.registryText;
    const std::vector<Check> checks = CheckCrmClass(Launcher());
    // ASSERT, because checks[0] below needs the element to exist.
    ASSERT_EQ(checks.size(), 1u) << Text(checks);
    EXPECT_EQ(checks[0].verdict, c.verdict) << Text(checks);
    EXPECT_NE(Text(checks).find(c.said), std::string::npos) << Text(checks);
  }
}

// The whole command against the reference CRM: INI and class checks, logging on, the exit code.
TEST_F(DoctorTest, DoctorConnectsToTheCrmAndAnswersWithItsExitCode) {
  // Both settings are given and the folder exists, so the INI check adds no warning; the "0 WARN"
  // expected below depends on that.
  WriteIni("[Logging]\nLevel=DEBUG\nFilePath=" + (dir_ / "launcher.log").string() + "\n");
  // Has to outlive both runs of doctor, as its variables tell the CRM where to keep its database
  // and journal.
  RefcrmEnvironment crm;
  // LAUNCHER_BUILD_DIR has to be a string literal, because it is joined to the path by literal
  // concatenation.
  crm.UseComRegistry(LAUNCHER_BUILD_DIR "/launcher/com-registry.ini");

  CommandOutput output;
  EXPECT_EQ(RunCalllink({u"doctor", u"--connect", u"--launcher", Launcher()}, output), kExitOk)
      << Utf16ToUtf8(output.out);
  const std::string out = Utf16ToUtf8(output.out);
  EXPECT_NE(out.find("OK    CRM: connected and logged on (user A11CE000000000000000000000000001)\n"), std::string::npos)
      << out;
  EXPECT_TRUE(out.ends_with("doctor: 0 FAIL, 0 WARN\n")) << out;
  const Journal journal = crm.ReadJournal();
  // ASSERT, because front() needs a first call; that call must be the logon.
  ASSERT_FALSE(journal.calls.empty());
  EXPECT_EQ(journal.calls.front().name, "ICrmApplication.Logon");

  // The rule makes Logon fail with this code and message, and the message must reach the user in
  // the report.
  crm.SetFaults("ICrmApplication.Logon=0x80070005:Anmeldung verweigert");
  // Emptied, so that the search below cannot match text from the first run.
  output = {};
  EXPECT_EQ(RunCalllink({u"doctor", u"--connect", u"--launcher", Launcher()}, output), kExitFailed);
  EXPECT_NE(Utf16ToUtf8(output.out)
                .find("FAIL  CRM: connecting or logging on failed: EOleException: Anmeldung "
                      "verweigert"),
            std::string::npos)
      << Utf16ToUtf8(output.out);

  output = {};
  // A wrong option is answered with the usage on standard error, whereas the failed logon above
  // was reported on standard output.
  EXPECT_EQ(RunCalllink({u"doctor", u"--bogus"}, output), kExitUsage);
  EXPECT_NE(Utf16ToUtf8(output.err).find("usage: calllink doctor"), std::string::npos);
}

}  // namespace
