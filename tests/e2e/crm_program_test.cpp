// The CRM as the program the user has open: busy for a while (a dialog), busy past the wait, busy from
// its start, hung inside a call, ended inside a call; and, with a CRM started by hand, clicks that join
// it. Natively the in-process server stands in for the program (refcrm/server_state.h); under Wine
// (E2E_DRIVER=wine:local32) each case first starts refcrm.exe as a user does, with the case's faults,
// and ends it with /quit afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "tests/e2e/case_runner.h"
#include "tests/e2e/wine_driver.h"
#include "tests/support/process.h"
#include "tests/support/refcrm_environment.h"

namespace {

namespace fs = std::filesystem;

constexpr char kBusyBox[] =
    "Das CRM ist gerade beschäftigt, vielleicht ist dort ein Dialog geöffnet. Bitte schließen Sie ihn und klicken "
    "Sie den Link erneut.";
constexpr char kHungBox[] =
    "Das CRM antwortet nicht. Bitte prüfen Sie, ob es noch arbeitet, und klicken Sie den Link dann erneut.";
constexpr char kGoneBox[] =
    "Das CRM wurde beendet oder ist nicht erreichbar. Bitte starten Sie es und klicken Sie den Link erneut.";

constexpr char kLink[] = "x://new/ADDRESS?NAME=Geduld";
const std::vector<std::string> kAllCalls = {"ICrmApplication.Logon",
                                            "ICrmApplication.GetTableProperty",
                                            "ICrmApplication.CreateComponent",
                                            "ICrmForm.SetParameters",
                                            "ICrmForm.Prepare",
                                            "ICrmForm.SetParameters",
                                            "ICrmForm.NewRecord",
                                            "ICrmForm.Invoke"};
const std::vector<std::string> kUpToNewRecord(kAllCalls.begin(), kAllCalls.end() - 1);

// Under Wine with the CRM registered as a program of its own (the local32 session).
bool AgainstALocalServer() {
  return BuildName() == "windows" && wine::CurrentSession().crmIsLocalServer;
}

// refcrm.exe started as a user starts the CRM, in the Wine session, on the given files; ended with
// /quit when the object goes. Nothing natively.
class UserStartedCrm {
 public:
  UserStartedCrm(const fs::path& database, const fs::path& journal, const std::string& faults) {
    if (!AgainstALocalServer()) return;
    const wine::Session& session = wine::CurrentSession();
    if (!session.error.empty() || session.crmServerProgram.empty()) {
      error_ = "no session with a local server: " + session.error;
      return;
    }
    program_ = session.crmServerProgram;
    environment_ = session.environment;
    environment_.merge(RefcrmVariables(wine::WindowsPath(database), wine::WindowsPath(journal), faults));
    ProcessCommand serverCommand;
    serverCommand.program = wine::WineProgram();
    serverCommand.arguments = {wine::WindowsPath(program_)};
    serverCommand.environment = environment_;
    serverCommand.timeout = std::chrono::minutes(5);
    server_.emplace(serverCommand);
    // Clients join once it has registered its class, which its first journal line says.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadJournal(journal).servers.empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (ReadJournal(journal).servers.empty()) error_ = "refcrm.exe did not start";
  }
  ~UserStartedCrm() {
    if (!server_) return;
    ProcessCommand quit;
    quit.program = wine::WineProgram();
    quit.arguments = {wine::WindowsPath(program_), "/quit"};
    quit.environment = environment_;
    quit.timeout = std::chrono::seconds(90);
    RunProcess(quit);
    server_->Wait();
  }
  UserStartedCrm(const UserStartedCrm&) = delete;
  UserStartedCrm& operator=(const UserStartedCrm&) = delete;
  const std::string& Error() const { return error_; }

 private:
  fs::path program_;
  std::map<std::string, std::string> environment_;
  std::optional<Process> server_;
  std::string error_;
};

struct ProgramCase {
  const char* name;
  const char* faults;
  std::vector<std::string> ini;  // lines of [Crm]
  const char* box;               // none: the click succeeds
  std::vector<std::string> calls;
  std::vector<std::string> logPatterns;  // each matches a log line's message, in order
  bool releasesAll = true;               // false: the launcher ended with the call still held
};

const ProgramCase kCases[] = {
    // A dialog open for 3 s after Logon: the calls wait, and each is carried out once.
    {"BusyForAWhile",
     "ICrmApplication.Logon=reject:3000",
     {},
     nullptr,
     kAllCalls,
     {"ICrmApplication.GetTableProperty: das CRM ist beschäftigt, neuer Versuch nach *"}},
    {"RetryLaterForAWhile",
     "ICrmApplication.Logon=retrylater:3000",
     {},
     nullptr,
     kAllCalls,
     {"ICrmApplication.GetTableProperty: das CRM ist beschäftigt, neuer Versuch nach *"}},
    {"BusyPastTheWait",
     "ICrmApplication.Logon=reject:10000",
     {"BusyWaitSeconds=1"},
     kBusyBox,
     {"ICrmApplication.Logon"},
     {"ICrmApplication.GetTableProperty: das CRM ist beschäftigt, neuer Versuch nach *",
      "ICrmApplication.GetTableProperty fehlgeschlagen: 0x80010001", "ERROR - *; Exception: EOleSysError / *"}},
    {"BusyFromTheStart",
     "*=reject:4000",
     {},
     nullptr,
     kAllCalls,
     {"CoCreateInstance: das CRM ist beschäftigt, neuer Versuch nach *"}},
    {"HungInNewRecord",
     "ICrmForm.NewRecord=delay:15000",
     {"CallTimeoutSeconds=1"},
     kHungBox,
     kUpToNewRecord,
     {"ERROR - ICrmForm.NewRecord: das CRM hat nach 1,? s nicht geantwortet."},
     false},
    {"EndedInNewRecord",
     "ICrmForm.NewRecord=exit",
     {},
     kGoneBox,
     kUpToNewRecord,
     {"ICrmForm.NewRecord fehlgeschlagen: 0x800706BE", "ERROR - *; Exception: EOleSysError / *"},
     false},
};

class CrmProgramTest : public testing::TestWithParam<ProgramCase> {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("crm_program_" + std::to_string(getpid()) + "_" + GetParam().name);
    fs::remove_all(root_);
    fs::create_directories(root_ / "crm");
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_P(CrmProgramTest, EndsAsTheCrmDecides) {
  const ProgramCase& p = GetParam();
  const SharedFiles files{root_ / "crm" / "crm.db", root_ / "crm" / "journal.jsonl", std::nullopt,
                          AgainstALocalServer()};
  std::optional<UserStartedCrm> crm;
  crm.emplace(*files.database, *files.journal, p.faults);
  ASSERT_TRUE(crm->Error().empty()) << crm->Error();

  std::unique_ptr<LauncherDriver> driver = MakeDriver();
  E2eCase c;
  c.link = kLink;
  c.faults = p.faults;
  if (!p.ini.empty()) {
    c.iniLines.push_back("[Crm]");
    c.iniLines.insert(c.iniLines.end(), p.ini.begin(), p.ini.end());
  }
  const auto started = std::chrono::steady_clock::now();
  const LaunchResult launch = LaunchCase(*driver, c, root_ / "run", files);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  crm.reset();  // the journal is complete once the CRM has ended
  const CaseRun run = CollectCase(*driver, root_ / "run", files, launch);

  EXPECT_EQ(run.launch.exitCode, 0) << run.launch.diagnostics;
  EXPECT_EQ(run.launch.boxes, p.box ? std::vector<std::string>{p.box} : std::vector<std::string>{})
      << run.launch.diagnostics;
  // Each call once: a rejected call was never carried out, a call that may have reached the CRM is
  // never repeated.
  EXPECT_EQ(CallNames(run.journal.calls), p.calls) << JournalText(run.journal.calls);
  std::size_t next = 0;
  for (const std::string& pattern : p.logPatterns) {
    while (next < run.messages.size() && !GlobMatch(pattern, run.messages[next])) ++next;
    EXPECT_LT(next, run.messages.size()) << "no line " << pattern << " in order; log:\n" << LinesText(run.logLines);
  }
  if (p.releasesAll) {
    ExpectAllReleased(run.journal);
  }
  // A hung CRM is named within the call timeout and a few seconds, not after the held call returns.
  if (p.box && std::string_view(p.box) == kHungBox) {
    EXPECT_LT(seconds, 12.0) << "the launcher waited for the held call";
  }
}

void PrintTo(const ProgramCase& c, std::ostream* os) {
  *os << c.name;
}

std::string CaseName(const testing::TestParamInfo<ProgramCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Faults, CrmProgramTest, testing::ValuesIn(kCases), CaseName);

// Ten clicks against a CRM the user started all join that one process, and each is carried out.
TEST(RunningCrmTest, TenClicksJoinTheOneProcess) {
  if (!AgainstALocalServer()) GTEST_SKIP() << "the in-process server is no process of its own";
  const fs::path root = fs::temp_directory_path() / ("crm_program_" + std::to_string(getpid()) + "_join");
  fs::remove_all(root);
  fs::create_directories(root / "crm");
  const SharedFiles files{root / "crm" / "crm.db", root / "crm" / "journal.jsonl", std::nullopt, true};
  std::unique_ptr<LauncherDriver> driver = MakeDriver();
  {
    const UserStartedCrm crm(*files.database, *files.journal, "");
    ASSERT_TRUE(crm.Error().empty()) << crm.Error();
    for (int i = 0; i < 10; ++i) {
      E2eCase c;
      c.link = std::string("x://new/ADDRESS?NAME=Klick") + std::to_string(i);
      const LaunchResult launch = LaunchCase(*driver, c, root / ("run" + std::to_string(i)), files);
      EXPECT_EQ(launch.exitCode, 0) << launch.diagnostics;
      EXPECT_TRUE(launch.boxes.empty()) << launch.boxes.front();
    }
  }
  const Journal journal = ReadJournal(*files.journal);
  ASSERT_EQ(journal.servers.size(), 1u) << "a click started a server of its own";
  EXPECT_TRUE(GlobMatch("{\"server\":{\"pid\":*,\"by\":\"user\"}}", journal.servers[0])) << journal.servers[0];
  EXPECT_EQ(journal.ArgumentsOf("ICrmForm.NewRecord").size(), 10u) << JournalText(journal.calls);
  ExpectAllReleased(journal);
  if (!testing::Test::HasFailure()) fs::remove_all(root);
}

// Without a CRM running, the click makes COM start one, which says so.
TEST(RunningCrmTest, AClickWithoutARunningCrmStartsOne) {
  if (!AgainstALocalServer()) GTEST_SKIP() << "the in-process server is no process of its own";
  const fs::path root = fs::temp_directory_path() / ("crm_program_" + std::to_string(getpid()) + "_cold");
  std::unique_ptr<LauncherDriver> driver = MakeDriver();
  E2eCase c;
  c.link = kLink;
  const CaseRun run = RunCase(*driver, c, root);
  EXPECT_EQ(run.launch.exitCode, 0) << run.launch.diagnostics;
  ASSERT_EQ(run.journal.servers.size(), 1u);
  EXPECT_TRUE(GlobMatch("{\"server\":{\"pid\":*,\"by\":\"com\"}}", run.journal.servers[0])) << run.journal.servers[0];
  if (!testing::Test::HasFailure()) fs::remove_all(root);
}

}  // namespace
