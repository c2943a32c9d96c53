// What the Wine suite's tests share beyond the driver: programs run by wine in the session (reg, msiexec,
// calllink.exe), the 32-bit build, and the registry as a test finds it, put back afterwards.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace wine {

// The 32-bit Windows build (LAUNCHER_WINDOWS_X86_BUILD_DIR); empty when the run was configured without one.
std::filesystem::path X86BuildDir();

// A Windows program (or a Wine built-in such as msiexec or reg) run by wine in the session, with the
// session's environment and `extra` besides. With wine32 installed, wine runs a built-in named without
// a path as a 32-bit program: reg then reads and writes the 32-bit view unless told /reg:64.
ProcessResult Wine(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& extra = {});

// The registry key of the CRM's class, below Software\Classes of HKCU or HKLM: "CLSID\{...}".
std::string CrmClassKey();

// A key with everything below it, in one registry view ("32" or "64"), as it was when the object was
// made, put back when it goes: a test may change the session's registrations and leaves them as it found
// them. `folder` holds the saved copy.
class ScopedRegistryKey {
 public:
  ScopedRegistryKey(std::string key, std::string view, const std::filesystem::path& folder);
  ~ScopedRegistryKey();
  ScopedRegistryKey(const ScopedRegistryKey&) = delete;
  ScopedRegistryKey& operator=(const ScopedRegistryKey&) = delete;

 private:
  std::string key_, view_;
  std::optional<std::filesystem::path> saved_;  // none: the key was not there
};

// The session registers the x64 build's refcrm.dll (regsvr32: HKCU and HKLM, 64-bit view). This adds the
// x86 build's for 32-bit programs as regsvr32 of a 32-bit DLL does, in HKLM's 32-bit view, which is
// what Wine's COM reads; regsvr32 itself would also overwrite the user's key, which Wine keeps one for
// both views. Registers with ADD_FAILURE on error; pair it with a ScopedRegistryKey of that view.
void RegisterX86Refcrm();

}  // namespace wine
