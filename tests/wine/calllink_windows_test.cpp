// calllink.exe under Wine against the POSIX calllink: the same arguments must give the same exit code
// and, byte for byte, the same output. Redirected, as here, the Windows console seam writes UTF-8. And
// doctor of the x64 and the x86 calllink on the CRM servers registered in the two registry views.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/wine_driver.h"
#include "tests/support/process.h"
#include "tests/wine/wine_commands.h"

namespace {

namespace fs = std::filesystem;

// What the two builds are compared by. An exit code of -1 stands for a run that timed out or,
// under Wine, for a session that was lost.
struct Output {
  int exitCode;
  std::string out, err;
};

// Runs the POSIX calllink, whose result is the expectation for the Windows one.
Output Native(const std::vector<std::string>& arguments) {
  ProcessCommand command;
  command.program = NATIVE_CALLLINK;
  command.arguments = arguments;
  // The arguments hold umlauts and an emoji as UTF-8 bytes, so both builds run in the same UTF-8
  // locale.
  command.environment["LC_ALL"] = "C.UTF-8";
  const ProcessResult result = RunProcess(command);
  return {result.timedOut ? -1 : result.exitCode, result.stdoutText, result.stderrText};
}

Output Windows(const std::vector<std::string>& arguments) {
  const wine::Session& session = wine::CurrentSession();
  // The cause goes into `err`, which the caller prints when the exit codes differ; a dead session
  // is then named instead of showing up as an unexplained mismatch.
  if (!wine::SessionStands(session)) return {-1, "", wine::LostSessionCause(session)};
  ProcessCommand command;
  command.program = wine::FindOnPath("wine");
  // The program is wine itself, so calllink.exe comes first, as a Windows path, and the case's
  // arguments follow it unchanged.
  command.arguments = {wine::WindowsPath(session.windowsBuildDir / "calllink" / "calllink.exe")};
  command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
  // Replaces the whole environment, so it has to come before LC_ALL is set; the other way round
  // the locale would be lost.
  command.environment = session.environment;
  // Wine reads the arguments in the Linux locale's character set, so it has to be UTF-8.
  command.environment["LC_ALL"] = "C.UTF-8";
  // Two minutes, set for the Wine run only; the POSIX run keeps the default of ProcessCommand.
  command.timeout = std::chrono::milliseconds(120000);
  const ProcessResult result = RunProcess(command);
  return {result.timedOut ? -1 : result.exitCode, result.stdoutText, result.stderrText};
}

// No expected text is written down here: the POSIX build's result is the measure. A change of
// output made in both builds alike therefore passes, and only a difference between them fails.
TEST(CalllinkWindows, ExplainsAndBuildsAsThePosixBuildDoes) {
  if (!wine::CurrentSession().error.empty()) GTEST_FAIL() << wine::CurrentSession().error;
  ASSERT_TRUE(fs::exists(wine::CurrentSession().windowsBuildDir / "calllink" / "calllink.exe"));
  // Links and parts with umlauts, an emoji, reserved characters and percent signs, encoded once or
  // twice: %25F0 decodes to %F0, and that to the first byte of the emoji. Among them are calls
  // such as a bare "explain", where the two builds must agree as well.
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
    // `shown` starts with a blank, so the trace reads as the command line does: "calllink build
    // nav Sales Region North".
    SCOPED_TRACE("calllink" + shown);
    const Output native = Native(arguments);
    const Output windows = Windows(arguments);
    EXPECT_EQ(windows.exitCode, native.exitCode) << windows.err;
    EXPECT_EQ(windows.out, native.out);
    EXPECT_EQ(windows.err, native.err);
    // Two silent runs would compare equal, so the POSIX build must have written something to at
    // least one stream.
    EXPECT_FALSE(native.out.empty() && native.err.empty());
  }
}

// doctor of each build's calllink (its launcher named, the CRM connected) on what the registry holds:
// the session's 64-bit server; the x86 build's in the 32-bit view beside it; that one alone.
TEST(CalllinkWindows, DoctorSaysWhichCrmServerEachLauncherCanUse) {
  if (!wine::CurrentSession().error.empty()) GTEST_FAIL() << wine::CurrentSession().error;
  // The 32-bit build is optional, so its absence skips the test; a missing calllink.exe in a build
  // folder that is named fails it.
  if (wine::X86BuildDir().empty()) GTEST_SKIP() << "no 32-bit build (LAUNCHER_WINDOWS_X86_BUILD_DIR)";
  const fs::path x64 = wine::CurrentSession().windowsBuildDir, x86 = wine::X86BuildDir();
  ASSERT_TRUE(fs::exists(x86 / "calllink" / "calllink.exe")) << x86;
  // The process id keeps simultaneous runs apart; a folder left behind under the same id is
  // cleared first.
  const fs::path dir = fs::temp_directory_path() / ("wine_" + std::to_string(getpid()) + "_doctor_views");
  fs::remove_all(dir);
  fs::create_directories(dir);

  // Drops the six characters of "CLSID\" and keeps the class id, the form in which doctor's lines
  // name the class.
  const std::string clsid = wine::CrmClassKey().substr(6);
  const std::string name = "CRM class " + clsid + ": ";
  const std::string machine64 = "HKLM\\Software\\Classes\\" + wine::CrmClassKey() + "\\InprocServer32";
  const std::string user64 = "HKCU\\Software\\Classes\\" + wine::CrmClassKey() + "\\InprocServer32";
  // The 32-bit view written as a path: doctor names the key under WOW6432Node, while the reg.exe
  // calls below choose a view with /reg:32 or /reg:64.
  const std::string machine32 = "HKLM\\Software\\Classes\\WOW6432Node\\" + wine::CrmClassKey() + "\\InprocServer32";
  const std::string dll64 = wine::WindowsPath(x64 / "refcrm" / "refcrm.dll");
  const std::string dll32 = wine::WindowsPath(x86 / "refcrm" / "refcrm.dll");
  const std::string connected = "OK    CRM: connected and logged on (user A11CE000000000000000000000000001)";
  // Ends where the system's own message begins; the loop below cuts such a line to this length
  // before comparing.
  const std::string notConnected = "FAIL  CRM: connecting or logging on failed: ";
  // What the registry holds during a case: the 64-bit server in both hives, the same with the
  // 32-bit one added, or the 32-bit one alone.
  enum class Servers { kSession, kBoth, kOnly32 };
  struct Case {
    std::string name;
    fs::path build;
    Servers servers;
    std::vector<std::string> lines;  // the CRM's lines, in order
  };
  // Each of the three registry states with each of the two builds. A 64-bit server gives two
  // lines, the user's key before the machine's, since COM looks in HKCU first. Where a launcher
  // finds only a server of the other bitness, a FAIL line naming the package to install follows
  // the servers, and the connection fails too: x64 with kOnly32 gives the 32-bit server, that FAIL
  // and `notConnected`.
  const std::vector<Case> cases = {
      {"x64, the session's server",
       x64,
       Servers::kSession,
       {"OK    " + name + "64-bit in-process server " + dll64 + " (" + user64 + "); the x64 launcher uses it",
        "OK    " + name + "64-bit in-process server " + dll64 + " (" + machine64 + "); COM finds " + user64 + " first",
        connected}},
      {"x64, both servers",
       x64,
       Servers::kBoth,
       {"OK    " + name + "64-bit in-process server " + dll64 + " (" + user64 + "); the x64 launcher uses it",
        "OK    " + name + "64-bit in-process server " + dll64 + " (" + machine64 + "); COM finds " + user64 + " first",
        "OK    " + name + "32-bit in-process server " + dll32 + " (" + machine32 + "); for 32-bit programs",
        connected}},
      {"x64, the 32-bit server only",
       x64,
       Servers::kOnly32,
       {"OK    " + name + "32-bit in-process server " + dll32 + " (" + machine32 + "); for 32-bit programs",
        "FAIL  " + name +
            "the x64 launcher cannot load the CRM's 32-bit in-process server, and the CRM has no working 64-bit or "
            "local server; install the x86 launcher (launcher-<version>-x86.msi) in place of this one",
        notConnected}},
      {"x86, the 32-bit server only",
       x86,
       Servers::kOnly32,
       {"OK    " + name + "32-bit in-process server " + dll32 + " (" + machine32 + "); the x86 launcher uses it",
        connected}},
      {"x86, both servers",
       x86,
       Servers::kBoth,
       {"OK    " + name + "64-bit in-process server " + dll64 + " (" + user64 + "); for 64-bit programs",
        "OK    " + name + "64-bit in-process server " + dll64 + " (" + machine64 + "); for 64-bit programs",
        "OK    " + name + "32-bit in-process server " + dll32 + " (" + machine32 + "); the x86 launcher uses it",
        connected}},
      {"x86, the session's server",
       x86,
       Servers::kSession,
       {"OK    " + name + "64-bit in-process server " + dll64 + " (" + user64 + "); for 64-bit programs",
        "OK    " + name + "64-bit in-process server " + dll64 + " (" + machine64 + "); for 64-bit programs",
        "FAIL  " + name +
            "the x86 launcher cannot load the CRM's 64-bit in-process server, and the CRM has no working 32-bit or "
            "local server; install the x64 launcher (launcher-<version>-x64.msi) in place of this one",
        notConnected}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The registrations as the case needs them, and as the session had them again afterwards.
      const wine::ScopedRegistryKey user("HKCU\\Software\\Classes\\" + wine::CrmClassKey(), "64", dir);
      const wine::ScopedRegistryKey machine("HKLM\\Software\\Classes\\" + wine::CrmClassKey(), "64", dir);
      const wine::ScopedRegistryKey machine32Bit("HKLM\\Software\\Classes\\" + wine::CrmClassKey(), "32", dir);
      // Both remaining states need the 32-bit server; kOnly32 then also loses the 64-bit one.
      if (c.servers != Servers::kSession) wine::RegisterX86Refcrm();
      if (c.servers == Servers::kOnly32) {
        // Both hives, because a key left in either would still offer the 64-bit server. /reg:64
        // spares the 32-bit registration just made.
        for (const char* hive : {"HKCU", "HKLM"})
          wine::Wine(
              {"reg", "delete", std::string(hive) + "\\Software\\Classes\\" + wine::CrmClassKey(), "/f", "/reg:64"});
      }
      // calllink and the launcher named to it come from the same build, so the verdict is about
      // that build's bitness. The CRM's database lies in the test's own folder.
      const ProcessResult doctor =
          wine::Wine({wine::WindowsPath(c.build / "calllink" / "calllink.exe"), "doctor", "--connect", "--launcher",
                      wine::WindowsPath(c.build / "launcher" / "launcher.exe")},
                     {{"REFCRM_DB", wine::WindowsPath(dir / "crm.db")}});
      // The CRM's lines; of a failed connection the part before the system's message.
      std::vector<std::string> lines;
      std::istringstream out(doctor.stdoutText);
      for (std::string line; std::getline(out, line);) {
        // The blank before CRM matters: it picks "OK    CRM: ..." and "FAIL  CRM class ..." but
        // not a mention of REFCRM_DB.
        if (line.find(" CRM") == std::string::npos) continue;
        // The rest of this line is a system message, whose wording is not what the test is about.
        if (line.starts_with(notConnected)) line.resize(notConnected.size());
        lines.push_back(line);
      }
      // Compares whole vectors, so a missing, additional or reordered CRM line fails as well as a
      // wrong one.
      EXPECT_EQ(lines, c.lines) << doctor.stdoutText << doctor.stderrText;
    }
  }
  // The registrations as the session made them: the 64-bit server back, none for 32-bit programs.
  const std::string server = "HKLM\\Software\\Classes\\" + wine::CrmClassKey() + "\\InprocServer32";
  // reg query exits with 0 only when the key exists, so the exit codes are enough here.
  EXPECT_EQ(wine::Wine({"reg", "query", server, "/reg:64"}).exitCode, 0);
  EXPECT_NE(wine::Wine({"reg", "query", server, "/reg:32"}).exitCode, 0);
  // After a failure the folder stays, with the CRM database in it, for a look at what happened.
  if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

// refcrm.exe /unregserver takes away what it wrote and nothing else: the in-process server the session
// registered and another program's local server in the class's key stay.
TEST(RefcrmRegistration, UnregisteringTheLocalServerLeavesWhatOthersWrote) {
  const fs::path dir = fs::temp_directory_path() / ("wine_" + std::to_string(getpid()) + "_unregserver");
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    // Guards the class's whole key in both hives, so the made-up local server added below goes
    // again too, even when an assertion ends the test early.
    const wine::ScopedRegistryKey user("HKCU\\Software\\Classes\\" + wine::CrmClassKey(), "64", dir);
    const wine::ScopedRegistryKey machine("HKLM\\Software\\Classes\\" + wine::CrmClassKey(), "64", dir);
    const std::string inProcess = "HKCU\\Software\\Classes\\" + wine::CrmClassKey() + "\\InprocServer32";
    const std::string local = "HKCU\\Software\\Classes\\" + wine::CrmClassKey() + "\\LocalServer32";
    // The other program's entry, written as the key's default value (/ve). An assertion, because
    // without this entry the check that it survives would mean nothing.
    ASSERT_EQ(wine::Wine({"reg", "add", local, "/ve", "/d", "C:\\Other\\crm.exe", "/f", "/reg:64"}).exitCode, 0);
    const fs::path server = wine::CurrentSession().windowsBuildDir / "refcrm" / "refcrm.exe";
    // The LocalServer32 value names another program than refcrm.exe, so /unregserver has to leave
    // it and still exit with 0.
    const ProcessResult unregistered = wine::Wine({wine::WindowsPath(server), "/unregserver"});
    EXPECT_EQ(unregistered.exitCode, 0) << unregistered.stderrText;
    const ProcessResult other = wine::Wine({"reg", "query", local, "/ve", "/reg:64"});
    // reg prints the key and the value's type around the data, so the text is searched for the
    // path, not compared whole.
    EXPECT_NE(other.stdoutText.find("C:\\Other\\crm.exe"), std::string::npos) << other.stdoutText;
    const ProcessResult dll = wine::Wine({"reg", "query", inProcess, "/ve", "/reg:64"});
    // InprocServer32 lies in the same class key, so this fails if /unregserver deletes that key as
    // a whole.
    EXPECT_NE(dll.stdoutText.find("refcrm.dll"), std::string::npos) << dll.stdoutText;
  }
  if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace
