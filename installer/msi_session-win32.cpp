/*
 * Wraps the Windows Installer calls that the custom actions share. Log and ReportError both go
 * through Send and differ only in the message type. HandToDeferredAction lets PerMachine choose
 * which property it sets, and a deferred action reads its data back through Property.
 */
#include "installer/msi_session-win32.h"

#include <iterator>
#include <string_view>

#include "platform/text.h"

namespace installer {
namespace {

void Send(MSIHANDLE install, INSTALLMESSAGE kind, const std::u16string& text) {
  // PMSIHANDLE closes the record when Send returns.
  PMSIHANDLE record = MsiCreateRecord(1);
  MsiRecordSetStringW(record, 0, L"[1]");  // the text is the field's value, so brackets in it stay as they are
  MsiRecordSetStringW(record, 1, AsWide(text.c_str()));
  MsiProcessMessage(install, kind, record);
}

}  // namespace

std::u16string Property(MSIHANDLE install, const wchar_t* name) {
  DWORD length = 0;
  wchar_t none[1] = L"";
  if (MsiGetPropertyW(install, name, none, &length) != ERROR_MORE_DATA) return {};
  // The reported size leaves out the final null: for "ALL" it is 3, so the buffer holds 4, the
  // second call is told 4 and sets length back to 3, and resize drops the null.
  std::wstring value(length + 1, L'\0');
  length = static_cast<DWORD>(value.size());
  if (MsiGetPropertyW(install, name, value.data(), &length) != ERROR_SUCCESS) return {};
  value.resize(length);
  return std::u16string(AsU16(value.c_str()), value.size());
}

bool SetProperty(MSIHANDLE install, const wchar_t* name, const std::u16string& value) {
  return MsiSetPropertyW(install, name, AsWide(value.c_str())) == ERROR_SUCCESS;
}

void Log(MSIHANDLE install, const std::u16string& text) {
  Send(install, INSTALLMESSAGE_INFO, text);
}

void ReportError(MSIHANDLE install, const std::u16string& text) {
  Send(install, static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_ERROR | MB_OK | MB_ICONERROR), text);
}

bool PerMachine(MSIHANDLE install) {
  if (!Property(install, L"ALLUSERS").empty()) return true;
  const std::u16string product = Property(install, L"ProductCode");
  const auto installedIn = [&product](MSIINSTALLCONTEXT context) {
    wchar_t state[16] = L"";
    DWORD length = static_cast<DWORD>(std::size(state));
    return MsiGetProductInfoExW(AsWide(product.c_str()), nullptr, context, INSTALLPROPERTY_PRODUCTSTATE, state,
                                &length) == ERROR_SUCCESS &&
           std::wstring_view(state) == L"5";  // INSTALLSTATE_DEFAULT: installed
  };
  // A product registered in both contexts counts as per user, as does one found in neither.
  return !installedIn(MSIINSTALLCONTEXT_USERUNMANAGED) && installedIn(MSIINSTALLCONTEXT_MACHINE);
}

void HandToDeferredAction(MSIHANDLE install, const std::u16string& action, const std::u16string& data) {
  // For "RestoreScheme" in a per-user installation this gives "RestoreSchemePerUser".
  const std::u16string row = action + (PerMachine(install) ? u"PerMachine" : u"PerUser");
  if (!SetProperty(install, AsWide(row.c_str()), data)) Log(install, u"Tarnvik launcher: cannot set " + row);
}

std::u16string WithSlash(std::u16string folder) {
  // An empty folder stays empty, so a caller can still tell that the property was missing.
  if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
  return folder;
}

}  // namespace installer
