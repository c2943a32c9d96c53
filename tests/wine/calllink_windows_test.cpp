// calllink.exe under Wine against the POSIX calllink: the same arguments must give the same exit code
// and, byte for byte, the same output. Redirected, as here, the Windows console seam writes UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/wine_driver.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

struct Output {
  int exitCode;
  std::string out, err;
};

Output Native(const std::vector<std::string>& arguments) {
  ProcessSpec command;
  command.program = NATIVE_CALLLINK;
  command.arguments = arguments;
  command.environment["LC_ALL"] = "C.UTF-8";
  const ProcessResult result = RunProcess(command);
  return {result.timedOut ? -1 : result.exitCode, result.stdoutText, result.stderrText};
}

Output Windows(const std::vector<std::string>& arguments) {
  const wine::Session& session = wine::CurrentSession();
  ProcessSpec command;
  command.program = wine::FindOnPath("wine");
  command.arguments = {wine::WindowsPath(session.windowsBuildDir / "calllink" / "calllink.exe")};
  command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
  command.environment = session.environment;
  // Wine reads the arguments in the Linux locale's character set, so it has to be UTF-8.
  command.environment["LC_ALL"] = "C.UTF-8";
  command.timeout = std::chrono::milliseconds(120000);
  const ProcessResult result = RunProcess(command);
  return {result.timedOut ? -1 : result.exitCode, result.stdoutText, result.stderrText};
}

TEST(CalllinkWindows, ExplainsAndBuildsAsThePosixBuildDoes) {
  if (!wine::CurrentSession().error.empty()) GTEST_FAIL() << wine::CurrentSession().error;
  ASSERT_TRUE(fs::exists(wine::CurrentSession().windowsBuildDir / "calllink" / "calllink.exe"));
  const std::vector<std::vector<std::string>> cases = {
      {"explain", "tarnvik://new/ADDRESS?NAME=Gr%C3%BCn%20%26%20Partner&CITY=L%C3%BCbeck"},
      {"explain", "--json",
       "tarnvik://new/APPOINTMENT?START_DT=datetime(2018-05-14T09:00:00.5)&T=float(15E-1)&G=guid(0x0A1B)"},
      {"explain", "--json", "tarnvik://new/ADDRESS?E=%25F0%259F%2598%2580%2520%25E2%2582%25AC&Link=a,b"},
      {"explain", "--json", "x://edit/ADDRESS/0x0A0"},
      {"explain", "tarnvik://edit/ADDRESS/NAME%20LIKE%20'A%25'"},
      {"explain", "tarnvik://nav/B%C3%BCro%20Nord/Region"},
      {"explain"},
      {"build", "new", "ADDRESS", "NAME=Grün & Partner", "CITY=Lübeck 😀", "NOTE=50% a/b?c#d+e"},
      {"build", "view", "pKvoxCalendar.KvoxCalendarView", "Q=a&b", "Ort=Köln"},
      {"build", "edit", "ADDRESS", "NAME = 'Müller'"},
      {"build", "nav", "Sales", "Region", "North"},
      {"build", "new", "APPOINTMENT", "END_DT=date(2018-05-14)"},
      {"build", "new", "A/B"},
  };
  for (const auto& arguments : cases) {
    std::string shown;
    for (const auto& argument : arguments) shown += " " + argument;
    SCOPED_TRACE("calllink" + shown);
    const Output native = Native(arguments);
    const Output windows = Windows(arguments);
    EXPECT_EQ(windows.exitCode, native.exitCode) << windows.err;
    EXPECT_EQ(windows.out, native.out);
    EXPECT_EQ(windows.err, native.err);
    EXPECT_FALSE(native.out.empty() && native.err.empty());
  }
}

}  // namespace
