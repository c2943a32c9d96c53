// The package's carrying over of launcher.ini when it replaces the other processor's package: the x64
// and x86 packages install to different program folders, and the settings (the log, the [Policy]) the
// administrator put beside the old launcher would otherwise stay behind, unread. Run after
// InstallFinalize: the old product is gone, the new launcher is in place. Moves the file when the new
// folder has none of its own, and says what it did in the install log; never fails the installation.
#include <windows.h>
// After windows.h, and msi.h before msiquery.h, which uses its types.
#include <msi.h>
#include <msiquery.h>

#include <string>

#include "platform/os_error.h"
#include "platform/text.h"

namespace {

std::u16string Property(MSIHANDLE install, const wchar_t* name) {
  DWORD length = 0;
  wchar_t none[1] = L"";
  if (MsiGetPropertyW(install, name, none, &length) != ERROR_MORE_DATA) return {};
  std::wstring value(length + 1, L'\0');
  length = static_cast<DWORD>(value.size());
  if (MsiGetPropertyW(install, name, value.data(), &length) != ERROR_SUCCESS) return {};
  value.resize(length);
  return std::u16string(AsU16(value.c_str()), value.size());
}

// A line in the install log (msiexec /l*v).
void Log(MSIHANDLE install, const std::u16string& text) {
  PMSIHANDLE record = MsiCreateRecord(1);
  MsiRecordSetStringW(record, 0, L"[1]");  // the text is the field's value, so brackets in it stay as they are
  MsiRecordSetStringW(record, 1, AsWide(text.c_str()));
  MsiProcessMessage(install, INSTALLMESSAGE_INFO, record);
}

std::u16string WithSlash(std::u16string folder) {
  if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
  return folder;
}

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
