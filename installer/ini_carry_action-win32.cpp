// The package's carrying over of launcher.ini when it replaces the other processor's package: the x64
// and x86 packages install to different program folders, and the settings (the log, the [Policy]) the
// administrator put beside the old launcher would otherwise stay behind, unread. Run after
// InstallFinalize: the old product is gone, the new launcher is in place. Moves the file when the new
// folder has none of its own, and says what it did in the install log; never fails the installation.
#include <string>

#include "installer/msi_session-win32.h"
#include "platform/os_error.h"
#include "platform/text.h"

namespace {

using installer::Log;
using installer::Property;
using installer::WithSlash;

bool FileExists(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(AsWide(path.c_str()));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

// OTHERFOLDER: where the replaced package of the other processor was installed (its remembered folder);
// INSTALLDIR: this package's.
extern "C" __declspec(dllexport) UINT __stdcall CarryIniOver(MSIHANDLE install) {
  const std::u16string from = WithSlash(Property(install, L"OTHERFOLDER"));
  const std::u16string to = WithSlash(Property(install, L"INSTALLDIR"));
  if (from.empty() || to.empty() ||
      CompareStringOrdinal(AsWide(from.c_str()), -1, AsWide(to.c_str()), -1, TRUE) == CSTR_EQUAL)
    return ERROR_SUCCESS;
  const std::u16string oldIni = from + u"launcher.ini", newIni = to + u"launcher.ini";
  if (!FileExists(oldIni)) return ERROR_SUCCESS;
  if (FileExists(newIni)) {
    Log(install, u"Tarnvik launcher: " + oldIni + u" was left where it is: " + newIni +
                     u" is the one the launcher reads now (calllink doctor warns about the other)");
    return ERROR_SUCCESS;
  }
  if (!MoveFileExW(AsWide(oldIni.c_str()), AsWide(newIni.c_str()), MOVEFILE_COPY_ALLOWED)) {
    Log(install, u"Tarnvik launcher: " + oldIni + u" could not be moved to " + newIni + u": " +
                     platform::LastOsErrorMessage() + u" (move it by hand; calllink doctor warns about it)");
    return ERROR_SUCCESS;
  }
  Log(install, u"Tarnvik launcher: launcher.ini carried over from " + oldIni + u" to " + newIni);
  RemoveDirectoryW(AsWide(from.c_str()));  // the old program folder, if nothing else is left in it
  return ERROR_SUCCESS;
}
