// The reference CRM as a 32-bit local server (refcrm.exe), registered alone in its Wine session, from the
// 64-bit launcher: what only crossing processes can break. A failed call must travel back through the
// universal marshaler (with its error text where the platform carries it), null and wrong-kind answers must give the
// boxes the in-process server gives, and the server must end with nothing alive, also when its launcher is killed in
// the middle of a call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/e2e/case_runner.h"
#include "tests/e2e/wine_driver.h"
#include "tests/support/process.h"
#include "tests/support/refcrm_environment.h"

namespace {

namespace fs = std::filesystem;

constexpr char kInvalidLink[] = "Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!";

fs::path CaseDir(const std::string& name) {
  return fs::temp_directory_path() / ("local_server_" + std::to_string(getpid()) + "_" + name);
}

fs::path FreshCaseDir(const std::string& name) {
  const fs::path dir = CaseDir(name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The journal once the server has ended: its audit line is the last thing it writes. Waits no longer
// than `timeout`.
Journal JournalOnceTheServerEnded(const fs::path& path, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  Journal journal = ReadJournal(path);
  while (journal.audits.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    journal = ReadJournal(path);
  }
  return journal;
}

struct FaultCase {
  const char* name;
  const char* link;
  const char* faults;
  const char* text;  // the error text the log carries where error information crosses; null: compared with the
                     // in-process server
};

const FaultCase kErrorTexts[] = {
    {"Application", "x://new/ADDRESS?NAME=Grenze", "ICrmApplication.GetTableProperty=E_ACCESSDENIED:Anwendung jenseits",
     "Anwendung jenseits"},
    {"Form", "x://new/ADDRESS?NAME=Grenze", "ICrmForm.NewRecord=E_FAIL:Über die Prozessgrenze",
     "Über die Prozessgrenze"},
    {"Query", "x://edit/ADDRESS/NAME='Arndt'", "ICrmQuery.Open=0x80004005:Abfrage jenseits", "Abfrage jenseits"},
    {"EMailForm", "x://new/EMAILSTORE?SUBJECT=Grenze", "ICrmEMailForm.NewEMail=E_INVALIDARG:E-Mail jenseits",
     "E-Mail jenseits"},
    {"Host", "x://view/pKvoxCalendar.KvoxCalendarView/A=1", "ICrmHost.ContextValue=E_FAIL:Wirt jenseits",
     "Wirt jenseits"},
};

std::string CaseName(const testing::TestParamInfo<FaultCase>& param) {
  return param.param.name;
}

class ErrorTextTest : public testing::TestWithParam<FaultCase> {};

TEST_P(ErrorTextTest, ArrivesThroughTheMarshaler) {
  const FaultCase& f = GetParam();
  std::unique_ptr<LauncherDriver> driver = MakeDriver();
  E2eCase c;
  c.link = f.link;
  c.faults = f.faults;
  const fs::path dir = CaseDir(std::string("text_") + f.name);
  const CaseRun run = RunCase(*driver, c, dir);
  EXPECT_EQ(run.launch.exitCode, 0) << run.launch.diagnostics;
  EXPECT_EQ(run.launch.boxes, std::vector<std::string>{kInvalidLink}) << run.launch.diagnostics;
  // The text itself where the platform carries error information between processes; Wine carries only
  // the failure's code, which the launcher logs as a failed call with the system's text for it.
  const std::string expected = driver->CarriesServerErrorTexts() ? std::string("ERROR - *") + f.text + "*"
                                                                 : "ERROR - *; Exception: EOleSysError / *";
  int matching = 0;
  for (const std::string& message : run.messages)
    if (message.rfind("ERROR - ", 0) == 0 && GlobMatch(expected, message)) ++matching;
  EXPECT_EQ(matching, 1) << "log:\n" << LinesText(run.logLines) << run.launch.diagnostics;
  ExpectAllReleased(run.journal);
  if (!HasFailure()) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Interfaces, ErrorTextTest, testing::ValuesIn(kErrorTexts), CaseName);

const FaultCase kAnswers[] = {
    {"NoEMailForm", "x://new/EMAILSTORE?SUBJECT=Null", "ICrmApplication.CreateComponent=null", nullptr},
    {"FormForEMail", "x://new/EMAILSTORE?SUBJECT=Null", "ICrmApplication.CreateComponent=as:form", nullptr},
    {"NoHost", "x://view/pKvoxCalendar.KvoxCalendarView/A=1", "ICrmApplication.GetHost=null", nullptr},
    {"NoRecord", "x://new/DOCUMENT?KEYWORD=Null&Link=a,b", "ICrmForm.NewRecord=null", nullptr},
    {"NoQuery", "x://edit/ADDRESS/NAME='Arndt'", "ICrmApplication.CreateService=null", nullptr},
    {"NullColumn", "x://nav/Sales/Region/North", "ICrmQuery.FieldValue#3=null", nullptr},
};

class NullAnswerTest : public testing::TestWithParam<FaultCase> {};

TEST_P(NullAnswerTest, GivesTheBoxesOfTheInProcessServer) {
  const FaultCase& f = GetParam();
  E2eCase c;
  c.link = f.link;
  c.faults = f.faults;
  std::unique_ptr<LauncherDriver> inProcess = MakeNativeDriver();
  std::unique_ptr<LauncherDriver> local = MakeDriver();
  const fs::path dir = CaseDir(std::string("null_") + f.name);
  const CaseRun expected = RunCase(*inProcess, c, dir / "in-process");
  const CaseRun run = RunCase(*local, c, dir / "local");
  EXPECT_EQ(run.launch.exitCode, 0) << run.launch.diagnostics;
  EXPECT_EQ(run.launch.boxes, expected.launch.boxes) << run.launch.diagnostics;
  EXPECT_EQ(CallNames(run.journal.calls), CallNames(expected.journal.calls));
  ExpectAllReleased(expected.journal);
  ExpectAllReleased(run.journal);
  if (!HasFailure()) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Answers, NullAnswerTest, testing::ValuesIn(kAnswers), CaseName);

// doctor of the x64 calllink names the 32-bit local server it found, and connects to it.
TEST(LocalServerDoctorTest, NamesTheServerAndConnects) {
  const wine::Session& session = wine::CurrentSession();
  ASSERT_TRUE(session.error.empty()) << session.error;
  ASSERT_TRUE(wine::SessionStands(session));
  const fs::path dir = FreshCaseDir("doctor");
  ProcessCommand doctor;
  doctor.program = wine::WineProgram();
  doctor.arguments = {wine::WindowsPath(session.windowsBuildDir / "calllink" / "calllink.exe"), "doctor", "--connect",
                      "--launcher", wine::WindowsPath(session.windowsBuildDir / "launcher" / "launcher.exe")};
  doctor.environment = session.environment;
  doctor.environment.merge(
      RefcrmVariables(wine::WindowsPath(dir / "crm.db"), wine::WindowsPath(dir / "journal.jsonl")));
  doctor.timeout = std::chrono::seconds(120);
  const ProcessResult result = RunProcess(doctor);
  std::vector<std::string> crmLines;
  std::istringstream out(result.stdoutText);
  for (std::string line; std::getline(out, line);)
    if (line.find(" CRM") != std::string::npos) crmLines.push_back(line);
  // Its registrations (per user, and machine-wide in the 32-bit view), the one COM uses first, then the
  // connection.
  ASSERT_GE(crmLines.size(), 2u) << result.stdoutText << result.stderrText;
  EXPECT_TRUE(crmLines[0].starts_with("OK    CRM class ")) << crmLines[0];
  EXPECT_NE(crmLines[0].find(": 32-bit local server "), std::string::npos) << crmLines[0];
  EXPECT_NE(crmLines[0].find("refcrm.exe"), std::string::npos) << crmLines[0];
  EXPECT_NE(crmLines[0].find("; the x64 launcher uses it"), std::string::npos) << crmLines[0];
  EXPECT_EQ(crmLines.back(), "OK    CRM: connected and logged on (user A11CE000000000000000000000000001)");
  // The server doctor started has ended with nothing alive.
  ExpectAllReleased(JournalOnceTheServerEnded(dir / "journal.jsonl", std::chrono::seconds(30)));
  if (!HasFailure()) fs::remove_all(dir);
}

// The launcher is ended by the box watcher while the server holds NewRecord. Wine never tells the server
// that its client died, so the server's own lease must notice the silence, cut its objects off and end:
// the lease line, then the audit with nothing alive. The server cannot notice before the held call
// returns, so the call is held only a little longer than the launcher lives.
TEST(KilledLauncherTest, LeavesTheServerWithNoLiveObject) {
  constexpr int kLauncherSeconds = 8;   // time enough, also on a busy machine, to reach NewRecord
  constexpr int kHeldCallSeconds = 15;  // and the call is still held when the launcher is killed
  constexpr int kLeaseSeconds = 2;
  const wine::Session& session = wine::CurrentSession();
  ASSERT_TRUE(session.error.empty()) << session.error;
  const fs::path dir = FreshCaseDir("killed");
  const fs::path launcher = dir / "launcher.exe";
  fs::copy_file(session.windowsBuildDir / "launcher" / "launcher.exe", launcher);
  std::ofstream(dir / "launcher.ini", std::ios::binary)
      << "[Logging]\r\nLevel=DEBUG\r\nFilePath=" << wine::WindowsPath(dir / "launcher.log") << "\r\n";
  const fs::path journalPath = dir / "journal.jsonl";

  wine::Run run;
  run.program = launcher;
  run.commandLine = "\"" + wine::WindowsPath(launcher) + "\" \"x://new/ADDRESS?NAME=Abgebrochen\"";
  run.environment = RefcrmVariables(wine::WindowsPath(dir / "crm.db"), wine::WindowsPath(journalPath),
                                    "ICrmForm.NewRecord=delay:" + std::to_string(kHeldCallSeconds * 1000));
  run.environment["REFCRM_LEASE_SECONDS"] = std::to_string(kLeaseSeconds);
  run.workingDirectory = dir;
  run.timeoutSeconds = kLauncherSeconds;
  // Wine's own process may wait for the server too (it shares the launcher's output), so the kill's time
  // is taken as the watcher's limit after the start.
  const auto killedAt = std::chrono::steady_clock::now() + std::chrono::seconds(kLauncherSeconds);
  const wine::RunResult killed = wine::RunWatched(run);
  ASSERT_NE(killed.exitCode, 0) << "the launcher was not killed mid-call\n" << killed.diagnostics;

  // Generous: the wait ends as soon as the audit line is there.
  const Journal journal = JournalOnceTheServerEnded(journalPath, std::chrono::seconds(120));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - killedAt).count();
  RecordProperty("seconds_to_release", std::to_string(seconds));
  std::cout << "the server ended about " << seconds << " s after the launcher was killed (the held call had "
            << kHeldCallSeconds - kLauncherSeconds << " s to go, the lease " << kLeaseSeconds
            << " s): " << (journal.leases.empty() ? "no lease line" : journal.leases[0]) << "\n";
  ASSERT_FALSE(journal.calls.empty());
  EXPECT_EQ(journal.calls.back().name, "ICrmForm.NewRecord") << JournalText(journal.calls);
  EXPECT_TRUE(journal.malformed.empty()) << journal.malformed.front();
  ASSERT_EQ(journal.leases.size(), 1u) << "the server ended without its lease running out";
  EXPECT_TRUE(GlobMatch("{\"lease\":{\"quiet_ms\":*,\"live\":*}}", journal.leases[0])) << journal.leases[0];
  EXPECT_EQ(journal.leases[0].find("\"live\":0}"), std::string::npos) << "nothing was left to release";
  ASSERT_EQ(journal.audits.size(), 1u);
  EXPECT_EQ(journal.audits[0], kAllReleasedAudit);
  EXPECT_EQ(journal.lastLine, journal.audits[0]);
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
