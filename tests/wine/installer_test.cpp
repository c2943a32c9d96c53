// The MSI as an administrator deploys it and a user then clicks links: installed quietly per machine
// with a scheme of its own, links opened through the shell as a click opens them ("start <link>"),
// doctor, and the uninstallation that leaves no file or key behind. Wine's shell and COM read classes
// only from HKLM\Software\Classes, so the click test installs per machine; the per-user installation is
// checked by the keys it writes and by the package's own tables. Both packages, the x64 and the x86 one
// (the 32-bit build's, which goes to the 32-bit program folder), where the cases are the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "tests/e2e/wine_driver.h"
#include "tests/support/files.h"
#include "tests/support/journal.h"
#include "tests/support/process.h"
#include "tests/support/refcrm_environment.h"
#include "tests/wine/wine_commands.h"

#ifndef LAUNCHER_VERSION
#define LAUNCHER_VERSION ""
#endif
#ifndef LAUNCHER_SOURCE_DIR
#define LAUNCHER_SOURCE_DIR "."
#endif
#ifndef WIXL_PROGRAM
#define WIXL_PROGRAM "wixl"
#endif
#ifndef MSIINFO_PROGRAM
#define MSIINFO_PROGRAM "msiinfo"
#endif

namespace {

namespace fs = std::filesystem;

constexpr char kRecordNotFound[] =
    "Der Datensatz konnte nicht gefunden werden oder Sie verfügen nicht über ausreichend Rechte.";
constexpr char kInstallFolder[] = "Tarnvik Launcher";
// Beside the workbench page: the installation's scheme, which the page takes as its default.
constexpr char kWorkbenchSettings[] = "calllink-workbench-settings.js";
using wine::Wine;

// One of the two packages, and where it installs per machine.
struct Package {
  std::string arch;          // x64 or x86, as its file is named
  fs::path buildDir;         // the build that made it; empty when this run has none
  std::string programFiles;  // the program folder it installs to per machine, below C:
};

Package PackageFor(const std::string& arch) {
  if (arch == "x86") return {arch, wine::X86BuildDir(), "Program Files (x86)"};
  return {arch, wine::CurrentSession().windowsBuildDir, "Program Files"};
}

// A parameterized case's name: the package's architecture.
std::string ArchOf(const testing::TestParamInfo<std::string>& param) {
  return param.param;
}

fs::path MsiPath(const Package& package) {
  return package.buildDir / ("launcher-" LAUNCHER_VERSION "-" + package.arch + ".msi");
}
fs::path MsiPath() {
  return MsiPath(PackageFor("x64"));
}
fs::path Prefix() {
  return wine::CurrentSession().environment.at("WINEPREFIX");
}
fs::path DriveC() {
  return Prefix() / "drive_c";
}

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A REG_SZ value as reg.exe shows it; none when the key or value is missing. An empty name: the default.
std::optional<std::string> RegistryValue(const std::string& key, const std::string& name = "") {
  std::vector<std::string> arguments = {"reg", "query", key};
  if (name.empty()) {
    arguments.push_back("/ve");
  } else {
    arguments.insert(arguments.end(), {"/v", name});
  }
  const ProcessResult result = Wine(arguments);
  if (result.exitCode != 0) return std::nullopt;
  const std::size_t type = result.stdoutText.find("REG_SZ");
  if (type == std::string::npos) return std::nullopt;
  std::size_t start = type + 6;
  while (start < result.stdoutText.size() && result.stdoutText[start] == ' ') ++start;
  const std::size_t end = result.stdoutText.find_first_of("\r\n", start);
  return result.stdoutText.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// `view` "32" or "64" for a key Windows keeps apart for 32- and 64-bit programs; none: as `wine reg` sees
// it, which with wine32 installed is the 32-bit reg.exe.
bool KeyExists(const std::string& key, const std::string& view = "") {
  std::vector<std::string> arguments = {"reg", "query", key};
  if (!view.empty()) arguments.push_back("/reg:" + view);
  return Wine(arguments).exitCode == 0;
}

// The key with everything below it, byte for byte as reg export writes it; "(no key)" when it is missing.
std::string Export(const std::string& key, const fs::path& folder) {
  const fs::path file = folder / "export.reg";
  fs::remove(file);
  if (Wine({"reg", "export", key, wine::WindowsPath(file), "/y"}).exitCode != 0) return "(no key)";
  return ReadText(file);
}

// A scheme's key in both hives, as export shows them.
std::string ExportBothHives(const std::string& scheme, const fs::path& folder) {
  return "HKCU:\n" + Export("HKCU\\Software\\Classes\\" + scheme, folder) + "\nHKLM:\n" +
         Export("HKLM\\Software\\Classes\\" + scheme, folder);
}

std::string Msiinfo(const std::vector<std::string>& arguments) {
  ProcessCommand command;
  command.program = MSIINFO_PROGRAM;
  command.arguments = arguments;
  const ProcessResult result = RunProcess(command);
  EXPECT_EQ(result.exitCode, 0) << result.stderrText;
  return result.stdoutText;
}

std::string ProductCode(const fs::path& msi) {
  const std::string properties = Msiinfo({"export", msi.string(), "Property"});
  const std::size_t at = properties.find("\nProductCode\t");
  if (at == std::string::npos) return "(none)";
  return properties.substr(at + 13, 38);
}

// A package's entry among the installed programs, in the registry view of its platform.
bool ProductInstalled(const fs::path& msi, const std::string& arch) {
  return KeyExists("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + ProductCode(msi),
                   arch == "x86" ? "32" : "64");
}

class InstallerTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!wine::CurrentSession().error.empty()) GTEST_FAIL() << wine::CurrentSession().error;
    ASSERT_TRUE(fs::exists(MsiPath())) << MsiPath() << " was not built";
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');  // a parameterized test's "Name/x86"
    root_ = fs::temp_directory_path() / ("wine_" + std::to_string(getpid()) + "_" + name);
    fs::remove_all(root_);
    fs::create_directories(root_);
  }

  // A test that stopped half way still uninstalls, so the next one starts from a clean prefix.
  void TearDown() override {
    if (installed_) Msiexec("/x", {}, *installed_);
    if (!HasFailure()) fs::remove_all(root_);
  }

  ProcessResult Msiexec(const std::string& action, const std::vector<std::string>& properties,
                        const fs::path& msi = MsiPath()) {
    std::vector<std::string> arguments = {"msiexec", action, wine::WindowsPath(msi)};
    arguments.insert(arguments.end(), properties.begin(), properties.end());
    arguments.push_back("/qn");
    const ProcessResult result = Wine(arguments);
    if (action == "/i" && result.exitCode == 0) installed_ = msi;
    if (action == "/x" && result.exitCode == 0) installed_.reset();
    return result;
  }

  // Opens a link as a click does: the shell's "start", which finds the scheme's command; the watcher
  // reads the launcher's boxes.
  wine::RunResult Click(const std::string& link, const fs::path& caseDir) {
    fs::create_directories(caseDir);
    wine::Run run;
    run.program = DriveC() / "windows" / "system32" / "start.exe";
    run.arguments = {link};
    run.alsoImage = "launcher.exe";
    run.environment =
        RefcrmVariables(wine::WindowsPath(caseDir / "crm.db"), wine::WindowsPath(caseDir / "journal.jsonl"));
    run.workingDirectory = caseDir;
    return wine::RunWatched(run);
  }

  fs::path root_;
  std::optional<fs::path> installed_;  // the package last installed and not yet removed
};

struct LinkCase {
  std::string name;
  std::string link;                // after "<scheme>:"
  std::vector<std::string> boxes;  // what the user sees
  std::string journalHolds;        // a part of the CRM's journal
};

// The cases the two packages share, each with its own: x64 and x86.
class InstallerPackageTest : public InstallerTest, public testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    InstallerTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    package_ = PackageFor(GetParam());
    if (package_.buildDir.empty()) GTEST_SKIP() << "no " << package_.arch << " build in this run";
    ASSERT_TRUE(fs::exists(MsiPath(package_))) << MsiPath(package_) << " was not built";
    // The x86 launcher creates the CRM object from the 32-bit server, which the session does not register.
    if (package_.arch == "x86") {
      crm32_.emplace("HKLM\\Software\\Classes\\" + wine::CrmClassKey(), "32", root_);
      wine::RegisterX86Refcrm();
    }
  }
  void TearDown() override {
    InstallerTest::TearDown();
    crm32_.reset();
  }

  Package package_;
  std::optional<wine::ScopedRegistryKey> crm32_;
};

INSTANTIATE_TEST_SUITE_P(Packages, InstallerPackageTest, testing::Values("x64", "x86"), ArchOf);

TEST_P(InstallerPackageTest, InstalledPerMachineClickedLinksStartTheLauncherAndUninstallRemovesAll) {
  const std::string scheme = "tarnviktest";
  const std::string classes = "HKLM\\Software\\Classes\\" + scheme;
  const fs::path folder = DriveC() / package_.programFiles / kInstallFolder;
  const std::string installed = "C:\\" + package_.programFiles + "\\" + kInstallFolder;
  const std::string launcher = installed + "\\launcher.exe";

  const ProcessResult install = Msiexec("/i", {"ALLUSERS=1", "SCHEME=" + scheme}, MsiPath(package_));
  ASSERT_EQ(install.exitCode, 0) << install.stdoutText << install.stderrText;
  for (const char* file :
       {"launcher.exe", "calllink.exe", "calllink-workbench.html", "launcher.ini.sample", "docs/links.md"})
    EXPECT_TRUE(fs::exists(folder / file)) << file;
  EXPECT_FALSE(fs::exists(folder / "launcher.ini")) << "the user's INI is never installed";
  EXPECT_NE(
      ReadText(folder / kWorkbenchSettings).find("window.calllinkInstallation = {\"scheme\": \"" + scheme + "\"};"),
      std::string::npos)
      << ReadText(folder / kWorkbenchSettings);
  for (const std::string other : {"Program Files", "Program Files (x86)"}) {
    if (other != package_.programFiles) {
      EXPECT_FALSE(fs::exists(DriveC() / other / kInstallFolder / "launcher.exe")) << other;
    }
  }
  // A URL scheme is one key for 32- and 64-bit programs (Windows redirects CLSID, not these): the x86
  // package's lands where the x64 one's does, and the 64-bit shell finds it.
  EXPECT_EQ(RegistryValue(classes), "URL:" + scheme);
  EXPECT_EQ(RegistryValue(classes, "URL Protocol"), "");
  EXPECT_EQ(RegistryValue(classes + "\\DefaultIcon"), launcher + ",0");
  EXPECT_EQ(RegistryValue(classes + "\\shell\\open\\command"), "\"" + launcher + "\" \"%1\"");

  std::ofstream(folder / "launcher.ini", std::ios::binary)
      << "[Logging]\r\nLevel=DEBUG\r\nFilePath=" << wine::WindowsPath(root_ / "launcher.log") << "\r\n";

  const std::vector<LinkCase> cases = {
      {"spaces_ampersand_umlaut",
       "//new/ADDRESS?NAME=Neu Partner%2520%2526%2520Müller&CITY=Kiel",
       {},
       R"({"vt":"VARIANT[]","v":[{"vt":"BSTR","v":"Neu Partner & Müller"},{"vt":"BSTR","v":"Kiel"}]})"},
      {"encoded_as_a_browser_sends_it",
       "//new/ADDRESS?NAME=Neu%2520Partner%2520%2526%2520M%25C3%25BCller&CITY=Kiel",
       {},
       R"({"vt":"VARIANT[]","v":[{"vt":"BSTR","v":"Neu Partner & Müller"},{"vt":"BSTR","v":"Kiel"}]})"},
      {"edit",
       "//edit/ADDRESS/0xAD000000000000000000000000000001",
       {},
       R"({"call":"ICrmForm.OpenRecord","args":[{"vt":"UI1[]","v":"AD000000000000000000000000000001"}]})"},
      {"box",
       "//edit/ADDRESS/NAME='Verborgen'",
       {kRecordNotFound},
       R"("v":"SELECT DISTINCT RGUID FROM ADDRESS WHERE NAME='Verborgen'")"},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path caseDir = root_ / c.name;
    const wine::RunResult run = Click(scheme + ":" + c.link, caseDir);
    EXPECT_EQ(run.exitCode, 0) << run.diagnostics;
    EXPECT_EQ(run.boxes, c.boxes) << run.diagnostics;
    const Journal journal = ReadJournal(caseDir / "journal.jsonl");
    ASSERT_FALSE(journal.calls.empty()) << "the launcher did not reach the CRM";
    const std::string journalText = ReadText(caseDir / "journal.jsonl");
    EXPECT_NE(journalText.find(c.journalHolds), std::string::npos) << journalText;
    ExpectAllReleased(journal);
  }
  // The launcher got each link whole: the first one is in its log as the shell handed it over.
  const std::string log = ReadText(root_ / "launcher.log");
  EXPECT_NE(log.find(": LaunchTarnvik: " + scheme + "://new/ADDRESS?NAME=Neu Partner%2520"), std::string::npos) << log;

  const ProcessResult doctor = Wine({installed + "\\calllink.exe", "doctor", "--connect"},
                                    {{"REFCRM_DB", wine::WindowsPath(root_ / "doctor.db")}});
  EXPECT_EQ(doctor.exitCode, 0) << doctor.stdoutText << doctor.stderrText;
  const std::vector<std::string> lines = {
      "OK    launcher: " + launcher,
      "OK    Level=DEBUG",
      "OK    scheme " + scheme + " (" + classes + "): \"" + launcher + "\" \"%1\"",
      "; the " + package_.arch + " launcher uses it\n",
      "OK    CRM: connected and logged on (user A11CE000000000000000000000000001)",
      "doctor: 0 FAIL, 0 WARN",
  };
  for (const std::string& line : lines)
    EXPECT_NE(doctor.stdoutText.find(line), std::string::npos) << line << "\nin:\n" << doctor.stdoutText;

  // calllink builds links of the installation's scheme, and explain warns of a link of another one.
  const ProcessResult build = Wine({installed + "\\calllink.exe", "build", "nav", "Sales"});
  EXPECT_EQ(build.exitCode, 0) << build.stderrText;
  EXPECT_EQ(build.stdoutText, scheme + "://nav/Sales\n") << build.stderrText;
  const ProcessResult overridden = Wine({installed + "\\calllink.exe", "build", "--scheme", "crm", "nav", "Sales"});
  EXPECT_EQ(overridden.stdoutText, "crm://nav/Sales\n");
  const ProcessResult explained = Wine({installed + "\\calllink.exe", "explain", "--json", "tarnvik://nav/Sales"});
  EXPECT_NE(explained.stdoutText.find("\"code\":\"scheme-not-registered\""), std::string::npos) << explained.stdoutText;
  EXPECT_NE(explained.stdoutText.find("(registered: " + scheme + ")"), std::string::npos) << explained.stdoutText;
  const ProcessResult ownScheme = Wine({installed + "\\calllink.exe", "explain", "--json", scheme + "://nav/Sales"});
  EXPECT_EQ(ownScheme.stdoutText.find("scheme-not-registered"), std::string::npos) << ownScheme.stdoutText;

  // Without SCHEME: the installation remembered which key is its own.
  const ProcessResult uninstall = Msiexec("/x", {}, MsiPath(package_));
  ASSERT_EQ(uninstall.exitCode, 0) << uninstall.stdoutText << uninstall.stderrText;
  for (const char* file : {"launcher.exe", "calllink.exe", "launcher.ini.sample", "docs", kWorkbenchSettings})
    EXPECT_FALSE(fs::exists(folder / file)) << file;
  EXPECT_TRUE(fs::exists(folder / "launcher.ini")) << "the user's INI stays";
  EXPECT_FALSE(KeyExists(classes));
  EXPECT_FALSE(KeyExists("HKLM\\Software\\Classes\\Tarnvik.Launcher"));

  const fs::path afterwards = root_ / "after_uninstall";
  const wine::RunResult run = Click(scheme + "://edit/ADDRESS/0xAD000000000000000000000000000001", afterwards);
  EXPECT_TRUE(run.boxes.empty()) << run.diagnostics;
  EXPECT_FALSE(fs::exists(afterwards / "journal.jsonl")) << "the shell still started the launcher";
  // The user's INI goes with the test: left in the folder, doctor of the next installation (the other
  // package's folder) would rightly warn of it.
  fs::remove_all(folder);
}

// A scheme of Windows or the browsers: the package's own check (its custom action DLL, found by its
// entry point's plain name in the 32-bit package too) refuses it before anything is written.
TEST_P(InstallerPackageTest, RefusesASchemeOfWindowsOrTheBrowsers) {
  const std::string before = Export("HKLM\\Software\\Classes\\mailto", root_);
  const fs::path log = root_ / "refused.log";
  const ProcessResult install =
      Msiexec("/i", {"ALLUSERS=1", "SCHEME=mailto", "/l*v", wine::WindowsPath(log)}, MsiPath(package_));
  // Windows Installer answers 1603 (ERROR_INSTALL_FAILURE); Wine's msiexec another code than 0.
  EXPECT_NE(install.exitCode, 0) << install.stdoutText << install.stderrText;
  EXPECT_FALSE(fs::exists(DriveC() / package_.programFiles / kInstallFolder / "launcher.exe"));
  EXPECT_EQ(Export("HKLM\\Software\\Classes\\mailto", root_), before);
  std::string logText = ReadText(log);
  std::erase(logText, '\0');
  EXPECT_NE(logText.find("The Tarnvik launcher cannot be installed for the scheme SCHEME=mailto"), std::string::npos)
      << logText.substr(0, 4000);
}

// An installation of one package replaced by the other of the same version: the scheme kept, the
// files in the new one's own program folder, the old product gone; removing the new one leaves nothing.
TEST_F(InstallerTest, TheX86AndX64PackagesReplaceEachOther) {
  const Package x64 = PackageFor("x64"), x86 = PackageFor("x86");
  if (x86.buildDir.empty()) GTEST_SKIP() << "no x86 build in this run";
  ASSERT_TRUE(fs::exists(MsiPath(x86))) << MsiPath(x86) << " was not built";
  const std::string scheme = "tarnvikswitch";
  const std::string command = "HKLM\\Software\\Classes\\" + scheme + "\\shell\\open\\command";

  ProcessResult result = Msiexec("/i", {"ALLUSERS=1", "SCHEME=" + scheme}, MsiPath(x64));
  ASSERT_EQ(result.exitCode, 0) << result.stdoutText << result.stderrText;
  const std::string ini = "[Logging]\r\nLevel=DEBUG\r\n[Policy]\r\nAllowedCommands=edit\r\n";
  std::ofstream(DriveC() / x64.programFiles / kInstallFolder / "launcher.ini", std::ios::binary) << ini;

  const fs::path log = root_ / "switch.log";
  result = Msiexec("/i", {"ALLUSERS=1", "/l*v", wine::WindowsPath(log)}, MsiPath(x86));
  ASSERT_EQ(result.exitCode, 0) << result.stdoutText << result.stderrText;
  const fs::path folder = DriveC() / x86.programFiles / kInstallFolder;
  // The INI and its policy went with the launcher, and the install log says so.
  EXPECT_EQ(ReadText(folder / "launcher.ini"), ini);
  EXPECT_FALSE(fs::exists(DriveC() / x64.programFiles / kInstallFolder / "launcher.ini"));
  std::string logText = ReadText(log);
  std::erase(logText, '\0');  // a log in UTF-16
  const std::string carried = "Tarnvik launcher: launcher.ini carried over from C:\\" + x64.programFiles + "\\" +
                              kInstallFolder + "\\launcher.ini to C:\\" + x86.programFiles + "\\" + kInstallFolder +
                              "\\launcher.ini";
  EXPECT_NE(logText.find(carried), std::string::npos) << carried;
  // The old folder went with its last file. A launcher.ini there again (put back by hand, say): doctor
  // names it.
  EXPECT_FALSE(fs::exists(DriveC() / x64.programFiles / kInstallFolder));
  fs::create_directories(DriveC() / x64.programFiles / kInstallFolder);
  std::ofstream(DriveC() / x64.programFiles / kInstallFolder / "launcher.ini", std::ios::binary) << ini;
  const ProcessResult doctor = Wine({"C:\\" + x86.programFiles + "\\" + kInstallFolder + "\\calllink.exe", "doctor"});
  const std::string leftOver =
      "WARN  launcher.ini is left in C:\\" + x64.programFiles + "\\" + kInstallFolder + ", where no launcher reads it";
  EXPECT_NE(doctor.stdoutText.find(leftOver), std::string::npos) << doctor.stdoutText;
  EXPECT_EQ(RegistryValue(command), "\"C:\\" + x86.programFiles + "\\" + kInstallFolder + "\\launcher.exe\" \"%1\"");
  EXPECT_TRUE(fs::exists(folder / "launcher.exe"));
  EXPECT_FALSE(fs::exists(DriveC() / x64.programFiles / kInstallFolder / "launcher.exe"));
  EXPECT_FALSE(ProductInstalled(MsiPath(x64), "x64"));
  EXPECT_TRUE(ProductInstalled(MsiPath(x86), "x86"));

  result = Msiexec("/x", {}, MsiPath(x86));
  EXPECT_EQ(result.exitCode, 0) << result.stdoutText << result.stderrText;
  EXPECT_FALSE(fs::exists(folder / "launcher.exe"));
  EXPECT_FALSE(KeyExists("HKLM\\Software\\Classes\\" + scheme));
  EXPECT_FALSE(KeyExists("HKLM\\Software\\Classes\\Tarnvik.Launcher"));
  EXPECT_FALSE(ProductInstalled(MsiPath(x86), "x86"));
  fs::remove_all(DriveC() / x64.programFiles / kInstallFolder);
  fs::remove_all(folder);  // the user's INI, which stays
}

TEST_P(InstallerPackageTest, InstalledPerUserTheFilesAndKeysAreTheUsers) {
  const std::string scheme = "tarnvikuser";
  const ProcessResult install = Msiexec("/i", {"SCHEME=" + scheme}, MsiPath(package_));
  ASSERT_EQ(install.exitCode, 0) << install.stdoutText << install.stderrText;

  // %LOCALAPPDATA%\Programs of the prefix's user.
  std::optional<fs::path> folder;
  for (const fs::directory_entry& user : fs::directory_iterator(DriveC() / "users")) {
    const fs::path candidate = user.path() / "AppData" / "Local" / "Programs" / kInstallFolder;
    if (fs::exists(candidate / "launcher.exe")) folder = candidate;
  }
  ASSERT_TRUE(folder.has_value()) << "launcher.exe is not in the user's AppData\\Local\\Programs";
  EXPECT_TRUE(fs::exists(*folder / "calllink.exe"));
  EXPECT_FALSE(fs::exists(DriveC() / package_.programFiles / kInstallFolder / "launcher.exe"));
  const std::string user = folder->parent_path().parent_path().parent_path().parent_path().filename().string();
  const std::string launcher =
      "C:\\users\\" + user + "\\AppData\\Local\\Programs\\" + kInstallFolder + "\\launcher.exe";
  // Which hive Wine gives HKCR's new keys varies with the prefix's history (a fresh prefix: HKCU);
  // the package's tables show that they are the installation's own classes (the test below).
  EXPECT_EQ(RegistryValue("HKCR\\" + scheme + "\\shell\\open\\command"), "\"" + launcher + "\" \"%1\"");
  EXPECT_EQ(RegistryValue("HKCR\\" + scheme, "URL Protocol"), "");

  // The workbench beside calllink takes the installation's scheme; a repair writes it again.
  const std::string settings = "window.calllinkInstallation = {\"scheme\": \"" + scheme + "\"};";
  EXPECT_NE(ReadText(*folder / kWorkbenchSettings).find(settings), std::string::npos)
      << ReadText(*folder / kWorkbenchSettings);
  std::ofstream(*folder / kWorkbenchSettings, std::ios::binary) << "broken";
  // A repair in its property form: Wine's msiexec answers "/fa <package>" with 1605 (unknown product).
  const ProcessResult repair = Msiexec("/i", {"REINSTALL=ALL", "REINSTALLMODE=amus"}, MsiPath(package_));
  EXPECT_EQ(repair.exitCode, 0) << repair.stdoutText << repair.stderrText;
  EXPECT_NE(ReadText(*folder / kWorkbenchSettings).find(settings), std::string::npos)
      << ReadText(*folder / kWorkbenchSettings);

  const ProcessResult uninstall = Msiexec("/x", {}, MsiPath(package_));
  ASSERT_EQ(uninstall.exitCode, 0) << uninstall.stdoutText << uninstall.stderrText;
  EXPECT_FALSE(fs::exists(*folder / "launcher.exe"));
  EXPECT_FALSE(fs::exists(*folder / kWorkbenchSettings));
  EXPECT_FALSE(KeyExists("HKCR\\" + scheme));
  EXPECT_FALSE(KeyExists("HKCR\\Tarnvik.Launcher"));
}

// Another program rewrote the scheme's open command after the installation (its installer writing over
// ours, the marker left as it was): uninstalling leaves that program's command, URL Protocol and the
// rest of the key to it and removes only what is the launcher's alone, the marker and the installation's
// key. Per user with both packages; per machine with the x64 one. Wine puts a per-user installation's
// keys where HKCR puts new keys, so the key is read and rewritten through HKCR.
TEST_P(InstallerPackageTest, UninstallingLeavesASchemeAnotherProgramTookOverToIt) {
  const std::string scheme = "tarnviktaken";
  const std::string key = "HKCR\\" + scheme;
  const std::string zoom = "\"C:\\Zoom\\Zoom.exe\" --url=\"%1\"";
  std::vector<std::vector<std::string>> contexts = {{}};
  if (package_.arch == "x64") contexts.push_back({"ALLUSERS=1"});
  for (const std::vector<std::string>& context : contexts) {
    SCOPED_TRACE(context.empty() ? "per user" : "per machine");
    std::vector<std::string> properties = context;
    properties.push_back("SCHEME=" + scheme);
    ProcessResult result = Msiexec("/i", properties, MsiPath(package_));
    ASSERT_EQ(result.exitCode, 0) << result.stdoutText << result.stderrText;
    ASSERT_TRUE(RegistryValue(key, "Tarnvik.Launcher").has_value());
    ASSERT_EQ(Wine({"reg", "add", key + "\\shell\\open\\command", "/ve", "/d", zoom, "/f"}).exitCode, 0);

    const fs::path log = root_ / "uninstall.log";
    result = Msiexec("/x", {"/l*v", wine::WindowsPath(log)}, MsiPath(package_));
    ASSERT_EQ(result.exitCode, 0) << result.stdoutText << result.stderrText;
    EXPECT_EQ(RegistryValue(key + "\\shell\\open\\command"), zoom);
    EXPECT_EQ(RegistryValue(key, "URL Protocol"), "");
    EXPECT_EQ(RegistryValue(key), "URL:" + scheme);
    EXPECT_EQ(RegistryValue(key, "Tarnvik.Launcher"), std::nullopt) << "the marker is the launcher's";
    EXPECT_FALSE(KeyExists("HKCR\\Tarnvik.Launcher"));
    std::string logText = ReadText(log);
    std::erase(logText, '\0');
    EXPECT_NE(logText.find("Software\\Classes\\" + scheme + " belongs to another program now (it starts " + zoom),
              std::string::npos)
        << logText.substr(0, 4000);
    EXPECT_NE(logText.find("Software\\Classes\\" + scheme + " was left to the program that took it over"),
              std::string::npos);
    // The row of the installation's context wrote it back (Wine does not set ALLUSERS for an uninstall).
    const std::string row = context.empty() ? "RestoreSchemePerUser" : "RestoreSchemePerMachine";
    const std::string otherRow = context.empty() ? "RestoreSchemePerMachine" : "RestoreSchemePerUser";
    EXPECT_NE(logText.find(": " + row + "."), std::string::npos) << row;
    EXPECT_EQ(logText.find(": " + otherRow + "."), std::string::npos) << otherRow;
    Wine({"reg", "delete", key, "/f"});
  }
}

// A newer version of the package, made from the same source and files as the build's.
fs::path NewerMsi(const fs::path& folder) {
  const fs::path msi = folder / "launcher-99.0.0-x64.msi";
  ProcessCommand command;
  command.program = WIXL_PROGRAM;
  command.arguments = {"--arch",   "x64",      "--define", "Version=99.0.0",
                       "--define", "Arch=x64", "--define", "ProductCode=6E1D3A0B-9C4F-5A27-8E61-2B7D0C9F4A99"};
  command.arguments.insert(command.arguments.end(), {"--output", msi.string(), "launcher.wxs"});
  command.workingDirectory = wine::CurrentSession().windowsBuildDir / "installer" / "stage";
  const ProcessResult result = RunProcess(command);
  EXPECT_EQ(result.exitCode, 0) << result.stderrText;
  return msi;
}

// An upgrade replaces the older version, keeps its scheme and folder and the user's INI.
TEST_F(InstallerTest, ANewerVersionReplacesTheOlderOneAndKeepsItsScheme) {
  const std::string scheme = "tarnvikupgrade";
  const std::string command = "HKLM\\Software\\Classes\\" + scheme + "\\shell\\open\\command";
  const fs::path folder = DriveC() / "Program Files" / kInstallFolder;
  const fs::path newer = NewerMsi(root_);
  ASSERT_TRUE(fs::exists(newer));

  ProcessResult result = Msiexec("/i", {"ALLUSERS=1", "SCHEME=" + scheme});
  ASSERT_EQ(result.exitCode, 0) << result.stdoutText << result.stderrText;
  std::ofstream(folder / "launcher.ini") << "[Logging]\r\nLevel=DEBUG\r\n";

  result = Msiexec("/i", {"ALLUSERS=1"}, newer);
  EXPECT_EQ(result.exitCode, 0) << result.stdoutText << result.stderrText;
  EXPECT_EQ(RegistryValue(command), "\"C:\\Program Files\\" + std::string(kInstallFolder) + "\\launcher.exe\" \"%1\"");
  EXPECT_TRUE(fs::exists(folder / "launcher.exe"));
  EXPECT_EQ(ReadText(folder / "launcher.ini"), "[Logging]\r\nLevel=DEBUG\r\n");
  EXPECT_NE(ReadText(folder / kWorkbenchSettings).find("{\"scheme\": \"" + scheme + "\"}"), std::string::npos)
      << ReadText(folder / kWorkbenchSettings);
  // One product left, the newer one.
  EXPECT_FALSE(ProductInstalled(MsiPath(), "x64"));
  EXPECT_TRUE(ProductInstalled(newer, "x64"));

  result = Msiexec("/x", {}, newer);
  EXPECT_EQ(result.exitCode, 0) << result.stdoutText << result.stderrText;
  EXPECT_FALSE(fs::exists(folder / "launcher.exe"));
  EXPECT_FALSE(fs::exists(folder / kWorkbenchSettings));
  EXPECT_FALSE(KeyExists("HKLM\\Software\\Classes\\" + scheme));
  fs::remove(folder / "launcher.ini");
}

// An upgrade never takes over a scheme another program took: the newer package refuses it before the
// older one is removed. Given another scheme, the upgrade goes on, and the removal of the older product
// (an uninstallation of it) leaves the taken scheme to the other program.
TEST_F(InstallerTest, AnUpgradeLeavesASchemeAnotherProgramTookOverToIt) {
  const std::string taken = "tarnviktakenup", fresh = "tarnviknewup";
  const std::string key = "HKLM\\Software\\Classes\\" + taken;
  const std::string zoom = "\"C:\\Zoom\\Zoom.exe\" \"%1\"";
  const fs::path newer = NewerMsi(root_);
  ASSERT_TRUE(fs::exists(newer));
  ProcessResult result = Msiexec("/i", {"ALLUSERS=1", "SCHEME=" + taken});
  ASSERT_EQ(result.exitCode, 0) << result.stdoutText << result.stderrText;
  ASSERT_EQ(Wine({"reg", "add", key + "\\shell\\open\\command", "/ve", "/d", zoom, "/f"}).exitCode, 0);
  const std::string before = Export(key, root_);

  const fs::path log = root_ / "refused.log";
  result = Msiexec("/i", {"ALLUSERS=1", "/l*v", wine::WindowsPath(log)}, newer);
  EXPECT_NE(result.exitCode, 0) << "the upgrade took " << taken;
  std::string logText = ReadText(log);
  std::erase(logText, '\0');
  EXPECT_NE(logText.find("cannot be installed for the scheme SCHEME=" + taken), std::string::npos)
      << logText.substr(0, 4000);
  EXPECT_EQ(Export(key, root_), before);
  EXPECT_TRUE(ProductInstalled(MsiPath(), "x64"));

  result = Msiexec("/i", {"ALLUSERS=1", "SCHEME=" + fresh}, newer);
  ASSERT_EQ(result.exitCode, 0) << result.stdoutText << result.stderrText;
  EXPECT_FALSE(ProductInstalled(MsiPath(), "x64"));
  EXPECT_EQ(RegistryValue(key + "\\shell\\open\\command"), zoom);
  EXPECT_EQ(RegistryValue(key, "URL Protocol"), "");
  EXPECT_EQ(RegistryValue(key, "Tarnvik.Launcher"), std::nullopt);
  EXPECT_EQ(RegistryValue("HKLM\\Software\\Classes\\" + fresh + "\\shell\\open\\command"),
            "\"C:\\Program Files\\" + std::string(kInstallFolder) + "\\launcher.exe\" \"%1\"");

  result = Msiexec("/x", {}, newer);
  EXPECT_EQ(result.exitCode, 0) << result.stdoutText << result.stderrText;
  EXPECT_FALSE(KeyExists("HKLM\\Software\\Classes\\" + fresh));
  EXPECT_EQ(RegistryValue(key + "\\shell\\open\\command"), zoom);
  Wine({"reg", "delete", key, "/f"});
}

// ---------------------------------------------------------------- Group Policy

constexpr char kPolicyRefused[] =
    "Ihr Administrator hat diesen Aufruf-Link nicht freigegeben. Bitte wenden Sie sich an Ihren Administrator.";
constexpr char kPolicyKey[] = "Software\\Policies\\Tarnvik\\Launcher";

// Starts a launcher with a link as the shell would, directly (Wine's shell ignores a scheme registered
// per user); the watcher reads its boxes.
wine::RunResult StartLauncher(const fs::path& launcher, const std::string& link, const fs::path& caseDir) {
  fs::create_directories(caseDir);
  wine::Run run;
  run.program = launcher;
  run.commandLine = "\"" + wine::WindowsPath(launcher) + "\" \"" + link + "\"";
  run.environment =
      RefcrmVariables(wine::WindowsPath(caseDir / "crm.db"), wine::WindowsPath(caseDir / "journal.jsonl"));
  run.workingDirectory = caseDir;
  return wine::RunWatched(run);
}

void AddPolicy(const std::string& hive, const std::string& name, const std::string& type, const std::string& data) {
  const ProcessResult result =
      Wine({"reg", "add", hive + "\\" + kPolicyKey, "/v", name, "/t", type, "/d", data, "/f", "/reg:64"});
  EXPECT_EQ(result.exitCode, 0) << result.stdoutText << result.stderrText;
}

// An INI whose own [Policy] would allow the link, and a log in the case's folder.
void WriteIni(const fs::path& folder, const fs::path& log, const std::string& policy) {
  std::ofstream(folder / "launcher.ini", std::ios::binary)
      << "[Logging]\r\nLevel=DEBUG\r\nFilePath=" << wine::WindowsPath(log) << "\r\n[Policy]\r\n"
      << policy;
}

// The machine's Group Policy key binds the installed launcher (clicked) and a user's portable copy
// registered for the scheme per user, whose INI says otherwise; so does the x86 launcher, which reads the
// 64-bit view Group Policy writes. Without the machine key the user's key binds; without either, each
// INI's [Policy] is in force again. doctor names the source each time.
TEST_F(InstallerTest, GroupPolicyBindsTheInstalledLauncherAndAPortableCopyRegisteredPerUser) {
  const std::string scheme = "tarnvikgp";
  const wine::ScopedRegistryKey machinePolicy("HKLM\\Software\\Policies\\Tarnvik", "64", root_);
  const wine::ScopedRegistryKey userPolicy("HKCU\\Software\\Policies\\Tarnvik", "64", root_);
  const wine::ScopedRegistryKey userScheme("HKCU\\Software\\Classes\\" + scheme, "64", root_);
  Wine({"reg", "delete", "HKLM\\Software\\Policies\\Tarnvik", "/f", "/reg:64"});
  Wine({"reg", "delete", "HKCU\\Software\\Policies\\Tarnvik", "/f", "/reg:64"});

  ProcessResult result = Msiexec("/i", {"ALLUSERS=1", "SCHEME=" + scheme});
  ASSERT_EQ(result.exitCode, 0) << result.stdoutText << result.stderrText;
  const fs::path installed = DriveC() / "Program Files" / kInstallFolder;
  EXPECT_TRUE(fs::exists(installed / "PolicyDefinitions" / "Tarnvik.admx"));
  EXPECT_TRUE(fs::exists(installed / "PolicyDefinitions" / "en-US" / "Tarnvik.adml"));
  EXPECT_TRUE(fs::exists(installed / "PolicyDefinitions" / "de-DE" / "Tarnvik.adml"));
  WriteIni(installed, root_ / "installed.log", "AllowedCommands=edit, new, view, nav\r\n");

  const fs::path portable = root_ / "portable";
  fs::create_directories(portable);
  for (const char* program : {"launcher/launcher.exe", "calllink/calllink.exe"})
    fs::copy_file(wine::CurrentSession().windowsBuildDir / program, portable / fs::path(program).filename());
  WriteIni(portable, root_ / "portable.log", "AllowedCommands=edit\r\n");
  result = Wine({wine::WindowsPath(portable / "calllink.exe"), "register", "--scheme", scheme});
  EXPECT_EQ(result.exitCode, 0) << result.stdoutText << result.stderrText;
  std::vector<fs::path> copies = {portable / "launcher.exe"};
  if (!wine::X86BuildDir().empty()) {
    fs::create_directories(root_ / "portable-x86");
    fs::copy_file(wine::X86BuildDir() / "launcher" / "launcher.exe", root_ / "portable-x86" / "launcher.exe");
    WriteIni(root_ / "portable-x86", root_ / "portable-x86.log", "AllowedCommands=edit\r\n");
    copies.push_back(root_ / "portable-x86" / "launcher.exe");
  }

  const std::string edit = scheme + "://edit/ADDRESS/0xAD000000000000000000000000000001";
  const std::string refusedLine =
      "ERROR - Die Richtlinie erlaubt diesen Aufruf-Link nicht (AllowedCommands): der Befehl \"edit\"";
  const auto expectRefused = [&](const wine::RunResult& run, const fs::path& caseDir, const fs::path& log) {
    EXPECT_EQ(run.boxes, std::vector<std::string>{kPolicyRefused}) << run.diagnostics;
    EXPECT_FALSE(fs::exists(caseDir / "journal.jsonl")) << "the refused link reached the CRM";
    EXPECT_NE(ReadText(log).find(refusedLine), std::string::npos) << ReadText(log);
  };
  const auto doctorSays = [&](const fs::path& folder, const std::string& line) {
    const ProcessResult doctor = Wine({wine::WindowsPath(folder / "calllink.exe"), "doctor"});
    EXPECT_NE(doctor.stdoutText.find(line), std::string::npos) << line << "\nin:\n" << doctor.stdoutText;
  };

  // The machine's key: text and number values.
  AddPolicy("HKLM", "AllowedCommands", "REG_SZ", "nav");
  AddPolicy("HKLM", "MaxLinkLength", "REG_DWORD", "200");
  {
    SCOPED_TRACE("machine key, installed launcher clicked");
    const wine::RunResult click = Click(edit, root_ / "installed");
    expectRefused(click, root_ / "installed", root_ / "installed.log");
  }
  for (const fs::path& copy : copies) {
    SCOPED_TRACE("machine key, " + copy.string());
    const fs::path caseDir = copy.parent_path() / "machine";
    expectRefused(StartLauncher(copy, edit, caseDir), caseDir, copy.parent_path().string() + ".log");
  }
  {
    SCOPED_TRACE("machine key, MaxLinkLength as REG_DWORD");
    const fs::path caseDir = root_ / "long";
    const wine::RunResult run =
        StartLauncher(portable / "launcher.exe", scheme + "://nav/" + std::string(200, 'a'), caseDir);
    EXPECT_EQ(run.boxes, std::vector<std::string>{kPolicyRefused}) << run.diagnostics;
    EXPECT_NE(ReadText(root_ / "portable.log").find("(MaxLinkLength): der Link hat 216 Zeichen, erlaubt sind 200"),
              std::string::npos)
        << ReadText(root_ / "portable.log");
  }
  const std::string fromMachine =
      "OK    Policy: from Group Policy (HKLM\\Software\\Policies\\Tarnvik\\Launcher), which every copy of the "
      "launcher obeys; launcher.ini's [Policy] is not read\n"
      "OK    Policy: AllowedCommands=nav: links of other commands are refused\n"
      "OK    Policy: MaxLinkLength=200: longer links are refused\n";
  doctorSays(installed, fromMachine);
  doctorSays(portable, fromMachine);
  // The user's registration of the copy wins over the machine's; the machine's policy binds that copy.
  const std::string shadows = "WARN  scheme " + scheme + ": the user's registration (HKCU\\Software\\Classes\\" +
                              scheme + ") shadows the machine's (HKLM\\Software\\Classes\\" + scheme +
                              "): clicked links start " + wine::WindowsPath(portable / "launcher.exe") +
                              ", not C:\\Program Files\\" + kInstallFolder + "\\launcher.exe; ";
  doctorSays(installed, shadows + "Group Policy (HKLM\\Software\\Policies\\Tarnvik\\Launcher) binds that copy too\n");

  // The user's key, where the machine has none.
  Wine({"reg", "delete", "HKLM\\Software\\Policies\\Tarnvik", "/f", "/reg:64"});
  AddPolicy("HKCU", "AllowedCommands", "REG_SZ", "view");
  {
    SCOPED_TRACE("user key, portable copy");
    const fs::path caseDir = root_ / "user";
    expectRefused(StartLauncher(portable / "launcher.exe", edit, caseDir), caseDir, root_ / "portable.log");
  }
  doctorSays(portable, "OK    Policy: from Group Policy (HKCU\\Software\\Policies\\Tarnvik\\Launcher)");

  // Neither: each INI again. The portable copy's allows edit and reaches the CRM; it refuses nav.
  Wine({"reg", "delete", "HKCU\\Software\\Policies\\Tarnvik", "/f", "/reg:64"});
  {
    SCOPED_TRACE("no key, the INI's policy");
    const fs::path caseDir = root_ / "ini";
    const wine::RunResult run = StartLauncher(portable / "launcher.exe", edit, caseDir);
    EXPECT_TRUE(run.boxes.empty()) << run.diagnostics;
    EXPECT_NE(ReadText(caseDir / "journal.jsonl").find("ICrmForm.OpenRecord"), std::string::npos);
    const wine::RunResult nav = StartLauncher(portable / "launcher.exe", scheme + "://nav/Sales", root_ / "ini-nav");
    EXPECT_EQ(nav.boxes, std::vector<std::string>{kPolicyRefused}) << nav.diagnostics;
  }
  doctorSays(installed, shadows + "no machine Group Policy binds it");
  doctorSays(portable, "OK    Policy: from " + wine::WindowsPath(portable / "launcher.ini") +
                           "\nOK    Policy: AllowedCommands=edit: links of other commands are refused\n");

  result = Wine({wine::WindowsPath(portable / "calllink.exe"), "unregister", "--scheme", scheme});
  EXPECT_EQ(result.exitCode, 0) << result.stdoutText << result.stderrText;
  result = Msiexec("/x", {});
  EXPECT_EQ(result.exitCode, 0) << result.stdoutText << result.stderrText;
  fs::remove(installed / "launcher.ini");
}

// A copy run without the MSI: calllink writes the same keys for the launcher beside it, and touches no
// scheme of another program.
TEST_F(InstallerTest, CalllinkRegistersACopyForAllUsersAndRemovesOnlyItsOwnKey) {
  const fs::path copy = root_ / "portable copy";
  fs::create_directories(copy);
  for (const char* program : {"launcher/launcher.exe", "calllink/calllink.exe"})
    fs::copy_file(wine::CurrentSession().windowsBuildDir / program, copy / fs::path(program).filename());
  const std::string calllink = wine::WindowsPath(copy / "calllink.exe");
  const std::string classes = "HKLM\\Software\\Classes\\";

  ProcessResult result = Wine({calllink, "register", "--scheme", "tarnvikcopy", "--all-users"});
  EXPECT_EQ(result.exitCode, 0) << result.stdoutText << result.stderrText;
  EXPECT_EQ(RegistryValue(classes + "tarnvikcopy"), "URL:tarnvikcopy");
  EXPECT_EQ(RegistryValue(classes + "tarnvikcopy", "URL Protocol"), "");
  EXPECT_EQ(RegistryValue(classes + "tarnvikcopy\\shell\\open\\command"),
            "\"" + wine::WindowsPath(copy / "launcher.exe") + "\" \"%1\"");
  // Remembered as this installation's scheme: explain names it among the registered ones.
  const std::string remembered = classes + "Tarnvik.Launcher\\Registered by calllink\\tarnvikcopy";
  EXPECT_EQ(RegistryValue(remembered), wine::WindowsPath(copy / "launcher.exe"));
  const auto registeredNamed = [&] {
    const ProcessResult explained = Wine({calllink, "explain", "--json", "unknowncrm://nav/Sales"});
    const std::size_t at = explained.stdoutText.find("(registered: ");
    return at != std::string::npos &&
           explained.stdoutText.substr(at, explained.stdoutText.find(')', at) - at).find("tarnvikcopy") !=
               std::string::npos;
  };
  EXPECT_TRUE(registeredNamed());

  const wine::RunResult click = Click("tarnvikcopy://edit/ADDRESS/0xAD000000000000000000000000000001", root_ / "click");
  EXPECT_TRUE(click.boxes.empty()) << click.diagnostics;
  EXPECT_NE(ReadText(root_ / "click" / "journal.jsonl").find("ICrmForm.OpenRecord"), std::string::npos);

  const std::string notepad = "\"C:\\windows\\notepad.exe\" \"%1\"";
  const std::string otherKey = classes + "tarnvikother\\shell\\open\\command";
  ASSERT_EQ(Wine({"reg", "add", otherKey, "/ve", "/d", notepad, "/f"}).exitCode, 0);
  for (const char* command : {"register", "unregister"}) {
    result = Wine({calllink, command, "--scheme", "tarnvikother", "--all-users"});
    EXPECT_EQ(result.exitCode, 1) << command;
    EXPECT_NE(result.stderrText.find("belongs to another program"), std::string::npos) << result.stderrText;
    EXPECT_EQ(RegistryValue(otherKey), notepad) << command;
  }
  Wine({"reg", "delete", classes + "tarnvikother", "/f"});

  result = Wine({calllink, "register", "--scheme", "x"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.stderrText.find("takes for a drive"), std::string::npos) << result.stderrText;

  result = Wine({calllink, "unregister", "--scheme", "tarnvikcopy", "--all-users"});
  EXPECT_EQ(result.exitCode, 0) << result.stdoutText << result.stderrText;
  EXPECT_FALSE(KeyExists(classes + "tarnvikcopy"));
  EXPECT_FALSE(KeyExists(remembered));
  EXPECT_FALSE(registeredNamed());
}

// Another program's scheme, in the machine's classes only, in the user's only, or one of Windows and
// the browsers: calllink register (per user and for all users) and the MSI refuse it all, and the keys
// stay byte for byte as they were.
TEST_F(InstallerTest, NoSchemeOfAnotherProgramIsTakenByRegisterOrThePackage) {
  const fs::path copy = root_ / "copy";
  fs::create_directories(copy);
  for (const char* program : {"launcher/launcher.exe", "calllink/calllink.exe"})
    fs::copy_file(wine::CurrentSession().windowsBuildDir / program, copy / fs::path(program).filename());
  const std::string calllink = wine::WindowsPath(copy / "calllink.exe");

  struct Case {
    std::string scheme;
    std::string holder;  // the key of another program that is there first, if any
    std::string command;
    std::string said;  // a part of the refusal
  };
  const std::vector<Case> cases = {
      {"zoomtest", "HKLM\\Software\\Classes\\zoomtest", "\"C:\\Zoom\\Zoom.exe\" \"%1\"",
       "HKLM\\Software\\Classes\\zoomtest belongs to another program (it starts \"C:\\Zoom\\Zoom.exe\" \"%1\")"},
      {"usertest", "HKCU\\Software\\Classes\\usertest", "\"C:\\Chat\\chat.exe\" \"%1\"",
       "HKCU\\Software\\Classes\\usertest belongs to another program"},
      {"gamelink", "HKLM\\Software\\Classes\\gamelink", "\"C:\\Games\\Acme\\launcher.exe\" --play \"%1\"",
       "belongs to another program (it starts \"C:\\Games\\Acme\\launcher.exe\" --play \"%1\")"},
      {"txtfile", "HKLM\\Software\\Classes\\txtfile", "C:\\windows\\notepad.exe %1", "belongs to another program"},
      {"mailto", "", "", "belongs to Windows or the browsers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme);
    if (!c.holder.empty()) {
      ASSERT_EQ(Wine({"reg", "add", c.holder + "\\shell\\open\\command", "/ve", "/d", c.command, "/f"}).exitCode, 0);
    }
    const std::string before = ExportBothHives(c.scheme, root_);

    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--all-users"}}) {
      std::vector<std::string> arguments = {calllink, "register", "--scheme", c.scheme};
      arguments.insert(arguments.end(), options.begin(), options.end());
      const ProcessResult result = Wine(arguments);
      EXPECT_EQ(result.exitCode, 1) << result.stdoutText << result.stderrText;
      EXPECT_NE(result.stderrText.find(c.said), std::string::npos) << result.stderrText;
      if (!c.holder.empty()) {
        // Another program's key in the hive it would change is refused; one in the other hive is named.
        arguments[1] = "unregister";
        const ProcessResult unregister = Wine(arguments);
        const bool holderIsTarget = c.holder.starts_with(options.empty() ? "HKCU" : "HKLM");
        EXPECT_EQ(unregister.exitCode, holderIsTarget ? 1 : 0) << unregister.stdoutText << unregister.stderrText;
        EXPECT_NE((unregister.stdoutText + unregister.stderrText).find(c.said), std::string::npos)
            << unregister.stdoutText << unregister.stderrText;
      }
    }
    for (const std::vector<std::string>& properties :
         {std::vector<std::string>{}, std::vector<std::string>{"ALLUSERS=1"}}) {
      const fs::path log = root_ / (c.scheme + "-install.log");
      std::vector<std::string> arguments = properties;
      arguments.insert(arguments.end(), {"SCHEME=" + c.scheme, "/l*v", wine::WindowsPath(log)});
      const ProcessResult install = Msiexec("/i", arguments);
      EXPECT_NE(install.exitCode, 0) << "the package took " << c.scheme;
      // The install log is UTF-16 or ANSI as Wine writes it; the scheme's name is ASCII either way.
      std::string logText = ReadText(log);
      std::erase(logText, '\0');
      EXPECT_NE(logText.find("cannot be installed for the scheme SCHEME=" + c.scheme), std::string::npos)
          << logText.substr(0, 4000);
      EXPECT_FALSE(fs::exists(DriveC() / "Program Files" / kInstallFolder / "launcher.exe"));
    }
    EXPECT_EQ(ExportBothHives(c.scheme, root_), before);
    if (!c.holder.empty()) Wine({"reg", "delete", c.holder, "/f"});
  }

  // A one-letter scheme is a drive to Windows: the package refuses it too.
  const ProcessResult drive = Msiexec("/i", {"ALLUSERS=1", "SCHEME=x"});
  EXPECT_NE(drive.exitCode, 0);
  EXPECT_FALSE(KeyExists("HKLM\\Software\\Classes\\x"));
}

// Keys that were there before the installation are there, unchanged, after it is removed again.
TEST_F(InstallerTest, InstallingAndUninstallingLeaveEveryOtherKeyAsItWas) {
  const std::vector<std::string> neighbours = {"HKLM\\Software\\Classes\\tarnvikneighbour",
                                               "HKCU\\Software\\Classes\\tarnvikneighbour"};
  for (const std::string& key : neighbours) {
    ASSERT_EQ(
        Wine({"reg", "add", key + "\\shell\\open\\command", "/ve", "/d", "\"C:\\N\\n.exe\" \"%1\"", "/f"}).exitCode, 0);
    ASSERT_EQ(Wine({"reg", "add", key, "/v", "URL Protocol", "/d", "", "/f"}).exitCode, 0);
  }
  const std::string before = ExportBothHives("tarnvikneighbour", root_);

  ProcessResult result = Msiexec("/i", {"ALLUSERS=1", "SCHEME=tarnvikown"});
  ASSERT_EQ(result.exitCode, 0) << result.stdoutText << result.stderrText;
  EXPECT_EQ(RegistryValue("HKLM\\Software\\Classes\\tarnvikown", "Tarnvik.Launcher"),
            "C:\\Program Files\\" + std::string(kInstallFolder) + "\\launcher.exe");
  result = Msiexec("/x", {});
  ASSERT_EQ(result.exitCode, 0) << result.stdoutText << result.stderrText;

  EXPECT_EQ(ExportBothHives("tarnvikneighbour", root_), before);
  EXPECT_FALSE(KeyExists("HKLM\\Software\\Classes\\tarnvikown"));
  for (const std::string& key : neighbours) Wine({"reg", "delete", key, "/f"});
}

// doctor under Wine on registrations written by hand: each verdict with its fix.
TEST_F(InstallerTest, DoctorNamesEachBrokenOrHijackedRegistration) {
  const fs::path folder = root_ / "Tarnvik Launcher";
  fs::create_directories(folder);
  for (const char* program : {"launcher/launcher.exe", "calllink/calllink.exe"})
    fs::copy_file(wine::CurrentSession().windowsBuildDir / program, folder / fs::path(program).filename());
  const std::string launcher = wine::WindowsPath(folder / "launcher.exe");
  const std::string quoted = "\"" + launcher + "\"";
  struct Case {
    std::string key;  // below Software\Classes
    std::string command;
    std::string line;  // what doctor says of it
  };
  const std::vector<Case> cases = {
      {"HKLM\\Software\\Classes\\tarnvikgood", quoted + " \"%1\"", "OK    scheme tarnvikgood ("},
      {"HKLM\\Software\\Classes\\tarnvikspace", launcher + " \"%1\"",
       "FAIL  scheme tarnvikspace (HKLM\\Software\\Classes\\tarnvikspace): the command \"" + launcher +
           " \"%1\"\" does not quote the program's path, which has blanks: Windows may start"},
      {"HKLM\\Software\\Classes\\tarnvikbare", quoted + " %1",
       "FAIL  scheme tarnvikbare (HKLM\\Software\\Classes\\"
       "tarnvikbare): the command"},
      {"HKLM\\Software\\Classes\\tarnviknolink", quoted, "does not pass the link"},
      {"HKLM\\Software\\Classes\\tarnvikextra", quoted + " \"%1\" --debug",
       "WARN  scheme tarnvikextra (HKLM\\Software\\Classes\\tarnvikextra): the command " + std::string("\"") + quoted +
           " \"%1\" --debug\" passes more arguments, \"--debug\""},
      {"HKCU\\Software\\Classes\\mailto", quoted + " \"%1\"",
       "FAIL  scheme mailto (HKCU\\Software\\Classes\\mailto): the launcher has taken over a scheme of Windows or "
       "the browsers, so all of its links start the launcher; undo it with calllink unregister --scheme mailto"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Wine({"reg", "add", c.key + "\\shell\\open\\command", "/ve", "/d", c.command, "/f"}).exitCode, 0);
    ASSERT_EQ(Wine({"reg", "add", c.key, "/v", "URL Protocol", "/d", "", "/f"}).exitCode, 0);
  }
  // Another program's launcher.exe is none of doctor's business.
  ASSERT_EQ(Wine({"reg", "add", "HKLM\\Software\\Classes\\gamelink\\shell\\open\\command", "/ve", "/d",
                  "\"C:\\Games\\Acme\\launcher.exe\" --play \"%1\"", "/f"})
                .exitCode,
            0);

  const ProcessResult doctor = Wine({wine::WindowsPath(folder / "calllink.exe"), "doctor"});
  EXPECT_EQ(doctor.exitCode, 1);
  for (const Case& c : cases)
    EXPECT_NE(doctor.stdoutText.find(c.line), std::string::npos) << c.line << "\nin:\n" << doctor.stdoutText;
  EXPECT_EQ(doctor.stdoutText.find("gamelink"), std::string::npos) << doctor.stdoutText;

  // The launcher gone: repair, not register.
  fs::remove(folder / "launcher.exe");
  const ProcessResult missing = Wine({wine::WindowsPath(folder / "calllink.exe"), "doctor"});
  EXPECT_NE(
      missing.stdoutText.find("FAIL  launcher: \"" + launcher + "\" is missing; repair the installation (msiexec /fa"),
      std::string::npos)
      << missing.stdoutText;
  EXPECT_NE(missing.stdoutText.find("which does not exist; repair the installation"), std::string::npos)
      << missing.stdoutText;

  for (const Case& c : cases) Wine({"reg", "delete", c.key, "/f"});
  Wine({"reg", "delete", "HKLM\\Software\\Classes\\gamelink", "/f"});
}

class PackageTablesTest : public testing::TestWithParam<std::string> {};
INSTANTIATE_TEST_SUITE_P(Packages, PackageTablesTest, testing::Values("x64", "x86"), ArchOf);

// What Wine cannot show of the per-user default, the package says itself: no ALLUSERS, no elevation
// asked for, the keys under HKCR (the user's classes then), the folder under LocalAppData.
TEST_P(PackageTablesTest, ItsTablesMakeAPerUserInstallationUnlessAllUsersIsGiven) {
  const Package package = PackageFor(GetParam());
  if (package.buildDir.empty()) GTEST_SKIP() << "no " << package.arch << " build in this run";
  const fs::path msi = MsiPath(package);
  ASSERT_TRUE(fs::exists(msi)) << msi << " was not built";
  auto table = [&](const std::string& name) { return Msiinfo({"export", msi.string(), name}); };

  const std::string properties = table("Property");
  EXPECT_EQ(properties.find("\nALLUSERS\t"), std::string::npos) << properties;
  EXPECT_NE(properties.find("\nUpgradeCode\t{81FDE93A-7AF1-4E83-AA4B-0B97FC359627}"), std::string::npos) << properties;

  // Word count bit 8: installing needs no elevation.
  const std::string summary = Msiinfo({"suminfo", msi.string()});
  const std::size_t words = summary.find("\nSource: ");
  ASSERT_NE(words, std::string::npos) << summary;
  EXPECT_NE(std::stoi(summary.substr(words + 9)) & 8, 0) << summary;

  const std::vector<std::string> registry = [&] {
    std::vector<std::string> rows;
    std::istringstream lines(table("Registry"));
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with("reg")) rows.push_back(line);
    return rows;
  }();
  const std::vector<std::string> keys = {
      "[SCHEME]\t\t", "[SCHEME]\tURL Protocol\t", "[SCHEME]\tTarnvik.Launcher\t[#LauncherExe]",
      "[SCHEME]\\DefaultIcon\t", "[SCHEME]\\shell\\open\\command\t", "Tarnvik.Launcher\tScheme\t",
      // Each package remembers its folder under a name of its own.
      package.arch == "x86" ? "Tarnvik.Launcher\tInstallDirX86\t" : "Tarnvik.Launcher\tInstallDir\t"};
  EXPECT_EQ(registry.size(), keys.size());
  for (const std::string& key : keys) {
    const bool found = std::any_of(registry.begin(), registry.end(), [&](const std::string& row) {
      return row.find("\t0\t" + key) != std::string::npos;  // root 0: HKCR, the installation's own classes
    });
    EXPECT_TRUE(found) << key << " is not an HKCR row";
  }

  const std::string actions = table("CustomAction");
  EXPECT_NE(actions.find("PerUserFolder\t2099\tINSTALLDIR\t[LocalAppDataFolder]Programs\\Tarnvik Launcher\\"),
            std::string::npos)
      << actions;
  const std::string sequence = table("InstallExecuteSequence");
  EXPECT_NE(sequence.find("PerUserFolder\tNOT ALLUSERS AND NOT Installed\t"), std::string::npos) << sequence;
  EXPECT_NE(sequence.find("SchemeDefault\tNOT SCHEME\t"), std::string::npos) << sequence;
  // The check of SCHEME runs after the folder is final and before anything is written.
  EXPECT_NE(sequence.find("CheckScheme\tNOT REMOVE~=\"ALL\"\t1010"), std::string::npos) << sequence;
  EXPECT_NE(actions.find("CheckScheme\t"), std::string::npos) << actions;

  // Each action where it belongs, in both sequences (wixl moves or drops one placed relative to another).
  for (const char* name : {"InstallExecuteSequence", "InstallUISequence"}) {
    SCOPED_TRACE(name);
    std::map<std::string, int> at;
    std::istringstream rows(table(name));
    for (std::string row; std::getline(rows, row);) {
      const std::size_t last = row.rfind('\t');
      if (last != std::string::npos && std::isdigit(static_cast<unsigned char>(row[last + 1])))
        at[row.substr(0, row.find('\t'))] = std::stoi(row.substr(last + 1));
    }
    for (const char* action : {"AppSearch", "SchemeFromInstallation", "SchemeDefault", "PerUserFolder", "CostFinalize"})
      ASSERT_TRUE(at.count(action)) << action;
    EXPECT_LT(at["AppSearch"], at["SchemeFromInstallation"]);
    EXPECT_LT(at["SchemeFromInstallation"], at["SchemeDefault"]);
    EXPECT_LT(at["SchemeDefault"], at["CostFinalize"]);
    EXPECT_LT(at["AppSearch"], at["PerUserFolder"]);
    EXPECT_LT(at["PerUserFolder"], at["CostFinalize"]);
    if (std::string(name) == "InstallExecuteSequence") {
      EXPECT_LT(at["CostFinalize"], at["CheckScheme"]);
      EXPECT_LT(at["CheckScheme"], at["InstallValidate"]);
      ASSERT_TRUE(at.count("CarryIniOver"));
      EXPECT_GT(at["CarryIniOver"], at["InstallFinalize"]);
      // An upgrade removes the older product before it installs anything.
      ASSERT_TRUE(at.count("RemoveExistingProducts"));
      EXPECT_LT(at["InstallValidate"], at["RemoveExistingProducts"]);
      EXPECT_LT(at["RemoveExistingProducts"], at["InstallInitialize"]);
      // The immediate halves before InstallInitialize; the values of a taken-over scheme written back
      // after the package's are removed; the workbench's settings removed before the files (so that the
      // folder can go) and written after them.
      for (const char* immediate : {"KeepSchemeOfAnotherProgram", "ScheduleWorkbenchSettings"}) {
        ASSERT_TRUE(at.count(immediate)) << immediate;
        EXPECT_LT(at["InstallValidate"], at[immediate]) << immediate;
        EXPECT_LT(at[immediate], at["InstallInitialize"]) << immediate;
      }
      for (const std::string context : {"PerUser", "PerMachine"}) {
        SCOPED_TRACE(context);
        ASSERT_TRUE(at.count("RestoreScheme" + context) && at.count("RemoveWorkbenchSettings" + context) &&
                    at.count("WriteWorkbenchSettings" + context));
        EXPECT_GT(at["RestoreScheme" + context], at["RemoveRegistryValues"]);
        EXPECT_LT(at["RemoveWorkbenchSettings" + context], at["RemoveFiles"]);
        EXPECT_GT(at["WriteWorkbenchSettings" + context], at["InstallFiles"]);
      }
    }
  }
  EXPECT_NE(sequence.find("KeepSchemeOfAnotherProgram\tREMOVE~=\"ALL\"\t"), std::string::npos) << sequence;

  // Deferred (1024), each row in its context: per machine without impersonation (2048), per user as the
  // user; run only when the immediate half gave the row its data; never failing the installation (64).
  for (const char* deferred : {"RestoreScheme", "WriteWorkbenchSettings", "RemoveWorkbenchSettings"}) {
    for (const std::string context : {"PerUser", "PerMachine"}) {
      const std::string row = deferred + context;
      SCOPED_TRACE(row);
      const std::size_t at = actions.find("\n" + row + "\t");
      ASSERT_NE(at, std::string::npos) << actions;
      const int type = std::stoi(actions.substr(at + row.size() + 2));
      EXPECT_EQ(type & 1024, 1024);
      EXPECT_EQ(type & 2048, context == "PerMachine" ? 2048 : 0);
      EXPECT_EQ(type & 64, 64);
      EXPECT_NE(actions.find("\n" + row + "\t" + std::to_string(type) + "\tSchemeCheck\t" + deferred + "\t"),
                std::string::npos)
          << actions;
      EXPECT_NE(sequence.find("\n" + row + "\t" + row + "\t"), std::string::npos) << sequence;
    }
  }
}

// The two packages as Windows Installer tells them apart: the platform in the summary, the program folder
// per machine, components of their own, 64-bit ones only in the x64 package; and one product, whose
// packages of the same or an older version each replaces.
TEST_P(PackageTablesTest, EachIsAPackageOfItsOwnPlatformAndReplacesTheOther) {
  const Package package = PackageFor(GetParam());
  if (package.buildDir.empty()) GTEST_SKIP() << "no " << package.arch << " build in this run";
  const fs::path msi = MsiPath(package);
  ASSERT_TRUE(fs::exists(msi)) << msi << " was not built";
  const bool x64 = package.arch == "x64";
  auto table = [&](const std::string& name) { return Msiinfo({"export", msi.string(), name}); };

  EXPECT_NE(Msiinfo({"suminfo", msi.string()}).find(x64 ? "\nTemplate: x64;1033\n" : "\nTemplate: Intel;1033\n"),
            std::string::npos);
  const std::string directories = table("Directory");
  EXPECT_NE(directories.find(std::string("\nINSTALLDIR\t") + (x64 ? "ProgramFiles64Folder" : "ProgramFilesFolder") +
                             "\tTarnvik Launcher"),
            std::string::npos)
      << directories;

  std::istringstream components(table("Component"));
  int count = 0;
  for (std::string row; std::getline(components, row);) {
    std::vector<std::string> fields;
    std::istringstream cells(row);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    if (fields.size() < 4 || !fields[1].starts_with("{")) continue;
    ++count;
    // The last two digits name the component; the rest is the package's own.
    EXPECT_TRUE(
        fields[1].starts_with(x64 ? "{5B0E8D4C-61A3-4F2E-9C7B-3D2A1F0E8B" : "{5B0E8D4C-61A3-4F2E-9C7B-3D2A1F0E8C"))
        << row;
    EXPECT_EQ((std::stoi(fields[3]) & 256) != 0, x64) << row << " (msidbComponentAttributes64bit)";
  }
  EXPECT_EQ(count, 9);

  // The codes docs/deploy.md gives a distribution tool are this build's: fixed per version and processor.
  const std::string product = ProductCode(msi);
  EXPECT_NE(product, "(none)");
  const std::string docs = ReadText(fs::path(LAUNCHER_SOURCE_DIR) / "docs" / "deploy.md");
  const std::string row = "| " LAUNCHER_VERSION " | `launcher-" LAUNCHER_VERSION "-" + package.arch + ".msi` | `" +
                          product + "` | `{81FDE93A-7AF1-4E83-AA4B-0B97FC359627}` |";
  EXPECT_NE(docs.find(row), std::string::npos) << row << " is not in docs/deploy.md";

  const std::string upgrade = table("Upgrade");
  EXPECT_NE(
      upgrade.find("{81FDE93A-7AF1-4E83-AA4B-0B97FC359627}\t\t" LAUNCHER_VERSION "\t\t513\t\tWIX_UPGRADE_DETECTED"),
      std::string::npos)
      << upgrade << " (VersionMaxInclusive)";
}

}  // namespace
