/*
 * Exercises the wrapper that every tested CRM call goes through: it repeats a call the CRM rejects
 * as busy, turns other failures into exceptions and logs what it did. Two limits steer it, the
 * busy wait for the sum of the tries and the call timeout for a single try. The calls are lambdas
 * that return chosen codes, so no CRM is needed. Limits and logging are shared by the process, so
 * the fixture sets them up and puts them back around each test.
 */
#include "crm/crm_call.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include "base/error.h"
#include "tests/support/scoped_log_config.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

class CrmCallTest : public testing::Test {
 protected:
  // The process number in the folder name keeps test processes that run side by side out of each
  // other's log. The level must be DEBUG, as retries and failures are logged there.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("crm_call_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    logConfig_.emplace(dir_ / "launcher.ini",
                       "[Logging]\nLevel=DEBUG\nFilePath=" + (dir_ / "launch.log").string() + "\n");
    saved_ = CrmCallLimitsInForce();
  }
  // The log settings are withdrawn before the folder goes, since they name a file inside it.
  void TearDown() override {
    SetCrmCallLimits(saved_);
    logConfig_.reset();
    fs::remove_all(dir_);
  }
  // Reads the whole log again on each call, so the messages of one test add up. A log that was not
  // written gives an empty list.
  std::vector<std::string> LogMessages() const {
    std::ifstream file(dir_ / "launch.log", std::ios::binary);
    std::vector<std::string> messages;
    for (std::string line; std::getline(file, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // After the time stamp "... hh:nn:ss: ".
      const auto colon = line.find(": ");
      // The colons within the time have no blank after them, so the first ": " is the one that
      // ends the stamp. Later ones, as in "fehlgeschlagen: 0x80004005", stay in the message.
      messages.push_back(colon == std::string::npos ? line : line.substr(colon + 2));
    }
    return messages;
  }
  // A call that answers the codes in turn (the last one for ever), counting its tries.
  static auto Answering(std::vector<HRESULT> codes, int* tries) {
    return [codes = std::move(codes), tries] {
      // With {RPC_E_CALL_REJECTED, S_OK} the tries read index 0, 1, 1 and so on. The list must not
      // be empty, as size() - 1 would wrap around, and `tries` has to outlive the returned lambda.
      const std::size_t index = std::min<std::size_t>(static_cast<std::size_t>((*tries)++), codes.size() - 1);
      return codes[index];
    };
  }

  fs::path dir_;
  std::optional<ScopedLogConfig> logConfig_;
  CrmCallLimits saved_;
};

TEST(CrmFailureTest, ClassifiesTheCodesOfABusyAndOfAGoneCrm) {
  // Just the busy codes lead to another try. S_OK is no failure and falls under kOther like any
  // code not known as busy or gone.
  const struct {
    HRESULT code;
    CrmFailure failure;
  } cases[] = {
      {RPC_E_CALL_REJECTED, CrmFailure::kBusy},
      {RPC_E_SERVERCALL_RETRYLATER, CrmFailure::kBusy},
      {static_cast<HRESULT>(0x800706BE), CrmFailure::kGone},
      {static_cast<HRESULT>(0x800706BA), CrmFailure::kGone},
      {RPC_E_DISCONNECTED, CrmFailure::kGone},
      {CO_E_SERVER_EXEC_FAILURE, CrmFailure::kGone},
      {E_FAIL, CrmFailure::kOther},
      {E_ACCESSDENIED, CrmFailure::kOther},
      {REGDB_E_CLASSNOTREG, CrmFailure::kOther},
      {S_OK, CrmFailure::kOther},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyCrmFailure(c.code), c.failure) << std::hex << c.code;
}

TEST_F(CrmCallTest, ABusyCrmIsTriedAgainUntilItAnswers) {
  SetCrmCallLimits({milliseconds(5000), milliseconds(60000)});
  int tries = 0;
  CallCrm(u"ICrmApplication.GetSessionInfo",
          Answering({RPC_E_CALL_REJECTED, RPC_E_SERVERCALL_RETRYLATER, RPC_E_CALL_REJECTED, S_OK}, &tries));
  EXPECT_EQ(tries, 4);
  const std::vector<std::string> log = LogMessages();
  // Four tries have three pauses between them, and each pause writes one line; the success at the
  // end adds none.
  ASSERT_EQ(log.size(), 3u);
  for (const std::string& line : log)
    EXPECT_TRUE(line.starts_with("ICrmApplication.GetSessionInfo: das CRM ist beschäftigt, neuer Versuch nach ") &&
                line.ends_with(" s"))
        << line;
}

TEST_F(CrmCallTest, ABusyCrmIsGivenUpPastTheBusyWait) {
  SetCrmCallLimits({milliseconds(300), milliseconds(60000)});
  int tries = 0;
  const auto started = std::chrono::steady_clock::now();
  try {
    CallCrm(u"ICrmForm.NewRecord", Answering({RPC_E_CALL_REJECTED}, &tries));
    ADD_FAILURE() << "no error";
  } catch (const EOleSysError& error) {
    EXPECT_EQ(error.Code(), RPC_E_CALL_REJECTED);
  }
  EXPECT_GE(std::chrono::steady_clock::now() - started, milliseconds(300));
  // At least three tries must fit into 300 ms, so the first pauses have to be short.
  EXPECT_GT(tries, 2);
  const std::vector<std::string> log = LogMessages();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "ICrmForm.NewRecord fehlgeschlagen: 0x80010001");
  // Each try accounts for one line: with 5 tries, 4 announce another try and the last reports the
  // failure.
  EXPECT_EQ(log.size(), static_cast<std::size_t>(tries));
}

TEST_F(CrmCallTest, NoBusyWaitMeansOneTry) {
  SetCrmCallLimits({milliseconds(0), milliseconds(60000)});
  int tries = 0;
  // The second answer would be S_OK, so a repeated call would succeed and fail this test.
  EXPECT_THROW(CallCrm(u"ICrmQuery.Open", Answering({RPC_E_CALL_REJECTED, S_OK}, &tries)), EOleSysError);
  EXPECT_EQ(tries, 1);
}

// Only a rejected call was certainly not carried out: anything else is never repeated, and its one
// DEBUG line names the call and the code.
TEST_F(CrmCallTest, OtherFailuresAreNeverRepeated) {
  SetCrmCallLimits({milliseconds(5000), milliseconds(60000)});
  const struct {
    HRESULT code;
    const char* line;
  } cases[] = {
      {static_cast<HRESULT>(0x800706BE), "ICrmForm.NewRecord fehlgeschlagen: 0x800706BE"},
      {static_cast<HRESULT>(0x800706BA), "ICrmForm.NewRecord fehlgeschlagen: 0x800706BA"},
      {RPC_E_DISCONNECTED, "ICrmForm.NewRecord fehlgeschlagen: 0x80010108"},
      {E_FAIL, "ICrmForm.NewRecord fehlgeschlagen: 0x80004005"},
      {E_INVALIDARG, "ICrmForm.NewRecord fehlgeschlagen: 0x80070057"},
  };
  // The log is not emptied between the cases, so its length must grow by exactly one with each.
  std::size_t lines = 0;
  for (const auto& c : cases) {
    int tries = 0;
    EXPECT_THROW(CallCrm(u"ICrmForm.NewRecord", Answering({c.code, S_OK}, &tries)), EOleSysError);
    EXPECT_EQ(tries, 1) << c.line;
    const std::vector<std::string> log = LogMessages();
    ASSERT_EQ(log.size(), ++lines);
    EXPECT_EQ(log.back(), c.line);
  }
}

TEST_F(CrmCallTest, ASuccessLogsNothing) {
  int tries = 0;
  // S_FALSE is a success code: it is handed to the caller and neither thrown nor repeated.
  EXPECT_EQ(CallCrmForResult(u"ICrmQuery.IsEof", Answering({S_FALSE}, &tries)), S_FALSE);
  EXPECT_EQ(tries, 1);
  EXPECT_TRUE(LogMessages().empty());
}

// COM's own retries (the message filter) share the call's busy wait.
TEST_F(CrmCallTest, TheMessageFilterRetriesWithinTheSameBusyWait) {
  SetCrmCallLimits({milliseconds(400), milliseconds(60000)});
  EXPECT_EQ(CrmBusyRetryPause(), std::nullopt) << "no call is running";
  std::vector<std::optional<milliseconds>> pauses;
  int tries = 0;
  // The call takes 450 ms in a single try, longer than the busy wait of 400 ms. Asked at its
  // start, a pause is still granted; asked after the sleep, there is none left, though the call is
  // still running.
  CallCrm(u"ICrmApplication.Logon", [&] {
    ++tries;
    pauses.push_back(CrmBusyRetryPause());
    std::this_thread::sleep_for(milliseconds(450));
    pauses.push_back(CrmBusyRetryPause());
    return S_OK;
  });
  EXPECT_EQ(tries, 1);
  ASSERT_EQ(pauses.size(), 2u);
  ASSERT_TRUE(pauses[0].has_value());
  EXPECT_GT(pauses[0]->count(), 0);
  EXPECT_EQ(pauses[1], std::nullopt) << "past the busy wait";
}

// Atomic because the report arrives while the calling thread is still inside its call, so it has
// to come from another thread.
std::atomic<int> hungCalls{0};
std::u16string hungName;
milliseconds hungWaited{0};

// The counter is raised last. Whoever sees it at 1 can therefore read the name and the time, which
// are not atomic themselves.
void RecordHungCall(std::u16string_view call, milliseconds waited) {
  hungName = std::u16string(call);
  hungWaited = waited;
  ++hungCalls;
}

// The watchdog names the try that overran the call timeout while it still runs; a try that returns in
// time is never reported.
TEST_F(CrmCallTest, TheWatchReportsATryThatOverrunsTheCallTimeout) {
  SetCrmCallLimits({milliseconds(5000), milliseconds(100)});
  hungCalls = 0;
  const ScopedCrmCallWatch watch(&RecordHungCall);
  CallCrm(u"ICrmQuery.Open", [] { return S_OK; });
  // Sleeps well past the timeout of 100 ms after the call has returned, so a watch that went on
  // counting would report here.
  std::this_thread::sleep_for(milliseconds(250));
  EXPECT_EQ(hungCalls.load(), 0);

  // Stays at -1 if the call is not run at all, which tells that apart from a call without a
  // report.
  int reportedDuringTheCall = -1;
  CallCrm(u"ICrmForm.NewRecord", [&] {
    // Waits for the report inside the call, up to 100 times 20 ms, so a missing report ends the
    // test after about two seconds and does not hang it.
    for (int i = 0; i < 100 && hungCalls.load() == 0; ++i) std::this_thread::sleep_for(milliseconds(20));
    reportedDuringTheCall = hungCalls.load();
    return S_OK;
  });
  EXPECT_EQ(reportedDuringTheCall, 1);
  EXPECT_EQ(hungName, u"ICrmForm.NewRecord");
  EXPECT_GE(hungWaited, milliseconds(100));
}

// The decimal sign is a comma, and one digit is written even for whole seconds. A minute stays in
// seconds: 60000 ms is "60,0 s".
TEST(WaitTextTest, WritesTenthsOfASecond) {
  EXPECT_EQ(WaitText(milliseconds(0)), u"0,0 s");
  EXPECT_EQ(WaitText(milliseconds(1549)), u"1,5 s");
  EXPECT_EQ(WaitText(milliseconds(60000)), u"60,0 s");
}

}  // namespace
