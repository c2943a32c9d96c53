/*
 * Runs Windows programs through wine in the current session and builds the registry work on top of
 * that. Saving, restoring and registering keys all go through Wine(), so they share its session
 * check, environment and timeout. A ScopedRegistryKey has to be made before the key is changed,
 * because its constructor takes the copy that its destructor puts back.
 */
#include "tests/wine/wine_commands.h"

#include <gtest/gtest.h>

#include <iterator>

#include "crm/crm_interfaces.h"
#include "tests/e2e/wine_driver.h"

#ifndef LAUNCHER_WINDOWS_X86_BUILD_DIR
#define LAUNCHER_WINDOWS_X86_BUILD_DIR ""
#endif

namespace wine {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kWineTimeout{120};

std::string ViewOption(const std::string& view) {
  return "/reg:" + view;
}

void ExpectSucceeded(const std::vector<std::string>& arguments) {
  const ProcessResult result = Wine(arguments);
  std::string shown;
  for (const std::string& argument : arguments) shown += " " + argument;
  EXPECT_EQ(result.exitCode, 0) << "wine" << shown << ": " << result.stdoutText << result.stderrText;
}

}  // namespace

fs::path X86BuildDir() {
  return LAUNCHER_WINDOWS_X86_BUILD_DIR;
}

// A lost session starts nothing: the cause comes back as stderrText, where ExpectSucceeded shows
// it.
ProcessResult Wine(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& extra) {
  if (!SessionStands(CurrentSession())) {
    ProcessResult lost;
    lost.stderrText = LostSessionCause(CurrentSession());
    return lost;
  }
  ProcessCommand command;
  command.program = WineProgram();
  command.arguments = arguments;
  command.environment = CurrentSession().environment;
  // Wine reads the arguments in the Linux locale's character set, so it has to be UTF-8.
  command.environment["LC_ALL"] = "C.UTF-8";
  // Applied last, so `extra` can replace session variables and even LC_ALL.
  for (const auto& [name, value] : extra) command.environment[name] = value;
  command.timeout = kWineTimeout;
  return RunProcess(command);
}

// The - 1 drops the array's terminating null, which would otherwise end up inside the key.
std::string CrmClassKey() {
  // The identifier is ASCII.
  return "CLSID\\" + std::string(std::begin(kCrmApplicationClsidText), std::end(kCrmApplicationClsidText) - 1);
}

ScopedRegistryKey::ScopedRegistryKey(std::string key, std::string view, const fs::path& folder)
    : key_(std::move(key)), view_(std::move(view)) {
  // The view keeps both copies of one key apart: HKCU\Software\X in view 32 gives
  // HKCU_Software_X-32.reg.
  std::string name = key_ + "-" + view_ + ".reg";
  for (char& c : name)
    if (c == '\\' || c == '{' || c == '}') c = '_';
  // reg export fails for a missing key, and only then.
  const fs::path file = folder / name;
  // A leftover file would pass for a successful export below.
  fs::remove(file);
  Wine({"reg", "export", key_, WindowsPath(file), ViewOption(view_), "/y"});
  if (fs::exists(file)) saved_ = file;
}

ScopedRegistryKey::~ScopedRegistryKey() {
  // Import only merges, so values the test added would survive without this delete. Its result is
  // ignored, as the key may be absent.
  Wine({"reg", "delete", key_, "/f", ViewOption(view_)});
  if (saved_) ExpectSucceeded({"reg", "import", WindowsPath(*saved_), ViewOption(view_)});
}

void RegisterX86Refcrm() {
  const std::string server = "HKLM\\Software\\Classes\\" + CrmClassKey() + "\\InprocServer32";
  const fs::path dll = X86BuildDir() / "refcrm" / "refcrm.dll";
  EXPECT_TRUE(fs::exists(dll)) << dll;
  ExpectSucceeded({"reg", "add", server, "/ve", "/d", WindowsPath(dll), "/f", "/reg:32"});
  ExpectSucceeded({"reg", "add", server, "/v", "ThreadingModel", "/d", "Apartment", "/f", "/reg:32"});
}

}  // namespace wine
