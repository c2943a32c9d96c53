// The link workbench's settings beside calllink-workbench.html (calllink/workbench_settings.h): the
// scheme this installation registered, which the page takes as its default. Written after InstallFiles
// on every installation, repair and upgrade; removed on uninstallation (wixl has no RemoveFile element).
// A file that cannot be written or removed is named in the install log and fails nothing: the page then
// falls back to the default scheme.
#include <string>

#include "calllink/action_data.h"
#include "calllink/workbench_settings.h"
#include "installer/msi_session-win32.h"
#include "platform/os_error.h"
#include "platform/text.h"

namespace {

using installer::Log;
using installer::Property;

constexpr char16_t kWriteAction[] = u"WriteWorkbenchSettings";
constexpr char16_t kRemoveAction[] = u"RemoveWorkbenchSettings";

// CustomActionData of both deferred actions: the program folder (with its final "\") and the scheme.
struct SettingsData {
  std::u16string folder, scheme;
};

std::optional<SettingsData> ReadData(MSIHANDLE install) {
  const std::optional<calllink::ActionFields> fields =
      calllink::DecodeActionData(Property(install, L"CustomActionData"));
  if (!fields || fields->size() != 2 || !(*fields)[0] || !(*fields)[1] || (*fields)[0]->empty()) return std::nullopt;
  return SettingsData{installer::WithSlash(*(*fields)[0]), *(*fields)[1]};
}

std::u16string SettingsFile(const SettingsData& data) {
  return data.folder + calllink::kWorkbenchSettingsFileName;
}

}  // namespace

// Immediate, after CostFinalize (INSTALLDIR final, SCHEME checked): hands folder and scheme to the
// deferred action that writes the file, or on a full uninstallation to the one that removes it.
extern "C" __declspec(dllexport) UINT __stdcall ScheduleWorkbenchSettings(MSIHANDLE install) {
  const std::u16string remove = Property(install, L"REMOVE");
  const bool removing = CompareStringOrdinal(AsWide(remove.c_str()), -1, L"ALL", -1, TRUE) == CSTR_EQUAL;
  installer::HandToDeferredAction(
      install, removing ? kRemoveAction : kWriteAction,
      calllink::EncodeActionData({Property(install, L"INSTALLDIR"), Property(install, L"SCHEME")}));
  return ERROR_SUCCESS;
}

extern "C" __declspec(dllexport) UINT __stdcall WriteWorkbenchSettings(MSIHANDLE install) {
  const std::optional<SettingsData> data = ReadData(install);
  if (!data) return ERROR_SUCCESS;
  const std::u16string path = SettingsFile(*data);
  const std::string text = calllink::WorkbenchSettingsScript(data->scheme);
  const HANDLE file =
      CreateFileW(AsWide(path.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  const bool done = file != INVALID_HANDLE_VALUE &&
                    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size();
  const std::u16string error = done ? u"" : platform::LastOsErrorMessage();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!done) {
    Log(install, u"Tarnvik launcher: cannot write " + path + u": " + error +
                     u" (the link workbench beside it builds links of the default scheme)");
    return ERROR_SUCCESS;
  }
  Log(install, u"Tarnvik launcher: " + path + u" names the scheme " + data->scheme + u" for the link workbench");
  return ERROR_SUCCESS;
}

extern "C" __declspec(dllexport) UINT __stdcall RemoveWorkbenchSettings(MSIHANDLE install) {
  const std::optional<SettingsData> data = ReadData(install);
  if (!data) return ERROR_SUCCESS;
  const std::u16string path = SettingsFile(*data);
  if (!DeleteFileW(AsWide(path.c_str())) && GetLastError() != ERROR_FILE_NOT_FOUND) {
    Log(install, u"Tarnvik launcher: cannot remove " + path + u": " + platform::LastOsErrorMessage());
    return ERROR_SUCCESS;
  }
  // Where the file was the last one left (Wine runs deferred actions after RemoveFiles), its folder goes too.
  RemoveDirectoryW(AsWide(data->folder.c_str()));
  return ERROR_SUCCESS;
}
