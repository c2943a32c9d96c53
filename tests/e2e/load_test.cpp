// Load: fifty launchers started at once on one log file and one reference-CRM database. Nothing may be
// lost or torn: fifty whole log lines, fifty journaled NewRecord calls, fifty rows, and every launcher
// releasing everything it took. Natively and under Wine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <thread>

#include "base/text.h"
#include "refcrm/sqlite_connection.h"
#include "tests/e2e/case_runner.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLaunchers = 50;

std::string Link(int i) {
  return "x://new/ADDRESS?NAME=Load" + std::to_string(i);
}

TEST(LoadTest, FiftyLaunchersAtOnceShareOneLogAndOneDatabase) {
  std::unique_ptr<LauncherDriver> driver = MakeDriver();
  const fs::path root = fs::temp_directory_path() / ("load_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  SharedFiles shared;
  shared.database = root / "crm.db";
  shared.journal = root / "journal.jsonl";
  shared.log = root / "shared.log";

  // One start without a link first, so that what only a first start in the session costs is not measured.
  ASSERT_EQ(LaunchCase(*driver, E2eCase{}, root / "warm-up").exitCode, 0);

  std::vector<LaunchResult> results(kLaunchers);
  std::vector<std::thread> threads;
  for (int i = 0; i < kLaunchers; ++i) {
    threads.emplace_back([&, i] {
      E2eCase c;
      c.link = Link(i);
      results[static_cast<std::size_t>(i)] = LaunchCase(*driver, c, root / ("run" + std::to_string(i)), shared);
    });
  }
  for (auto& thread : threads) thread.join();
  double slowest = 0;
  for (int i = 0; i < kLaunchers; ++i) {
    const LaunchResult& result = results[static_cast<std::size_t>(i)];
    EXPECT_EQ(result.exitCode, 0) << i << ": " << result.diagnostics;
    EXPECT_TRUE(result.boxes.empty()) << i << ": " << LinesText(result.boxes);
    slowest = std::max(slowest, result.wallSeconds);
  }
  std::printf("[ figures  ] %d launchers at once, the slowest took %.3f s\n", kLaunchers, slowest);

  // Fifty whole lines: a time stamp, then exactly one launcher's link line.
  std::set<std::string> expected;
  for (int i = 0; i < kLaunchers; ++i) expected.insert("LaunchTarnvik: " + Link(i));
  std::set<std::string> logged;
  const std::vector<std::string> lines = ReadLines(*shared.log);
  for (const std::string& line : lines) {
    const std::string message = LogMessage(line);
    EXPECT_TRUE(expected.count(message) == 1 && line.size() - message.size() <= 32) << "torn line: " << line;
    logged.insert(message);
  }
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(kLaunchers)) << LinesText(lines);
  EXPECT_EQ(logged, expected);

  // Fifty records handed to the CRM, fifty audits with nothing left alive.
  const Journal journal = ReadJournal(*shared.journal);
  EXPECT_TRUE(journal.malformed.empty()) << "torn journal lines:\n" << LinesText(journal.malformed);
  std::set<std::string> created;
  for (const JournalCall& call : journal.calls) {
    if (call.name != "ICrmForm.NewRecord") continue;
    const auto at = call.arguments.find("\"Load");
    ASSERT_NE(at, std::string::npos) << call.arguments;
    created.insert(call.arguments.substr(at + 1, call.arguments.find('"', at + 1) - at - 1));
  }
  EXPECT_EQ(created.size(), static_cast<std::size_t>(kLaunchers));
  EXPECT_EQ(journal.audits.size(), static_cast<std::size_t>(kLaunchers));
  for (const std::string& audit : journal.audits) EXPECT_EQ(audit, kAllReleasedAudit);

  // Fifty rows in the one database.
  refcrm::Connection database = refcrm::Connection::Open(Utf8ToUtf16(shared.database->string()), true);
  const refcrm::ResultSet rows = database.Run("SELECT DISTINCT NAME FROM ADDRESS WHERE NAME LIKE 'Load%'");
  EXPECT_EQ(rows.rows.size(), static_cast<std::size_t>(kLaunchers));

  if (!HasFailure()) fs::remove_all(root);
}

}  // namespace
