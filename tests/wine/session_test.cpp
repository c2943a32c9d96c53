// The Wine sessions themselves: sessions started at the same moment each get a display of their own that
// outlives the others' stops, and a program asked to run in a session that lost its display or its
// wineserver fails its test with that cause.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/wine_driver.h"
#include "tests/support/process.h"

#ifndef WINE_ENV_SCRIPT
#error "WINE_ENV_SCRIPT names tests/wine/wine-env.sh"
#endif

namespace {

namespace fs = std::filesystem;

fs::path FreshCaseDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("wine_session_" + std::to_string(getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

ProcessResult WineEnv(const std::string& command, const fs::path& state, bool displayOnly) {
  ProcessCommand script;
  script.program = "/bin/bash";
  script.arguments = {WINE_ENV_SCRIPT, command, state.string()};
  if (displayOnly) script.arguments.push_back("--display-only");
  script.timeout = std::chrono::seconds(60);
  return RunProcess(script);
}

// Runs `command` for every state folder at once, each from its own thread.
void WineEnvAtOnce(const std::string& command, const std::vector<fs::path>& states) {
  std::vector<ProcessResult> results(states.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < states.size(); ++i)
    threads.emplace_back([&, i] { results[i] = WineEnv(command, states[i], true); });
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < states.size(); ++i)
    EXPECT_EQ(results[i].exitCode, 0) << "wine-env.sh " << command << " " << states[i] << ": " << results[i].stdoutText
                                      << results[i].stderrText;
}

// Stops what the test started, whatever it asserted.
struct StopAtEnd {
  std::vector<fs::path> states;
  ~StopAtEnd() {
    for (const fs::path& state : states) WineEnv("stop", state, true);
  }
};

TEST(WineSessionTest, SessionsStartedAtOnceEachHoldTheirOwnDisplay) {
  const std::size_t count = std::max<std::size_t>(8, std::thread::hardware_concurrency());
  const fs::path dir = FreshCaseDir("sessions-at-once");
  StopAtEnd started;
  for (std::size_t i = 0; i < count; ++i) started.states.push_back(dir / ("s" + std::to_string(i)));
  WineEnvAtOnce("start", started.states);

  std::vector<wine::Session> sessions;
  std::set<std::string> displays;
  for (const fs::path& state : started.states) {
    sessions.push_back(wine::LoadSession(state / "wine.env"));
    ASSERT_TRUE(sessions.back().error.empty()) << sessions.back().error;
    EXPECT_EQ(wine::LostDisplayCause(sessions.back()), "");
    displays.insert(sessions.back().environment["DISPLAY"]);
  }
  EXPECT_EQ(displays.size(), count) << "two sessions share a display";

  // Every other session stops, all at once; the rest keep their displays.
  std::vector<fs::path> stopping;
  for (std::size_t i = 0; i < count; i += 2) stopping.push_back(started.states[i]);
  WineEnvAtOnce("stop", stopping);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string cause = wine::LostDisplayCause(sessions[i]);
    if (i % 2 == 0) {
      EXPECT_NE(cause.find("has lost its display " + sessions[i].environment["DISPLAY"]), std::string::npos)
          << "a stopped session still holds its display: " << cause;
    } else {
      EXPECT_EQ(cause, "") << "another session's stop took this one's display";
    }
  }
  if (!HasFailure()) fs::remove_all(dir);
}

TEST(WineSessionTest, AProgramInALostSessionFailsWithTheCause) {
  // The test run's own session stands: its display and its wineserver are found.
  EXPECT_EQ(wine::LostSessionCause(wine::CurrentSession()), "");

  const fs::path dir = FreshCaseDir("lost-session");
  StopAtEnd started{{dir / "lost"}};
  const ProcessResult start = WineEnv("start", started.states[0], true);
  ASSERT_EQ(start.exitCode, 0) << start.stdoutText << start.stderrText;
  const wine::Session session = wine::LoadSession(started.states[0] / "wine.env");
  ASSERT_TRUE(session.error.empty()) << session.error;
  const std::string display = session.environment.at("DISPLAY");

  // A display but no wineserver (the session was started without a prefix).
  EXPECT_EQ(wine::LostDisplayCause(session), "");
  EXPECT_NE(wine::LostSessionCause(session).find("the Wine session `lost` has lost its wineserver"), std::string::npos)
      << wine::LostSessionCause(session);

  // Its Xvfb killed, as another program's stop might: the driver names the display before it runs anything.
  ASSERT_EQ(kill(std::stoi(session.environment.at("XVFB_PID")), SIGKILL), 0);
  for (int i = 0; i < 100 && wine::LostDisplayCause(session).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  wine::Run run;
  run.program = wine::CurrentSession().windowsBuildDir / "tools" / "box_demo.exe";
  run.workingDirectory = dir;
  wine::RunResult result;
  EXPECT_NONFATAL_FAILURE(result = wine::RunWatchedIn(session, run),
                          "the Wine session `lost` has lost its display " + display);
  EXPECT_EQ(result.exitCode, -1);
  EXPECT_TRUE(result.boxes.empty());
  EXPECT_FALSE(fs::exists(dir / "box-watcher.txt")) << "the watcher ran in a lost session";
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
