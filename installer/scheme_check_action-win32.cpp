// The MSI's check of SCHEME, run before the installation writes anything: the same rules as
// "calllink register" (scheme.h, scheme_registration.h), so that the package can take no scheme that
// calllink would refuse. A refusal is an error message (the install log, and a dialog with a UI) and a
// failed installation.
#include <windows.h>
// After windows.h, and msi.h before msiquery.h, which uses its types.
#include <msi.h>
#include <msiquery.h>

#include <string>

#include "calllink/scheme_registration.h"
#include "platform/registry.h"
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

// Sends the text as an error: the log gets it, and with a UI the user sees it in a box.
void ReportError(MSIHANDLE install, const std::u16string& text) {
  PMSIHANDLE record = MsiCreateRecord(1);
  MsiRecordSetStringW(record, 0, L"[1]");  // the text is the field's value, so brackets in it stay as they are
  MsiRecordSetStringW(record, 1, AsWide(text.c_str()));
  MsiProcessMessage(install, static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_ERROR | MB_OK | MB_ICONERROR), record);
}

}  // namespace

// Runs after CostFinalize, when INSTALLDIR is the folder the launcher goes to; launcher.exe there is the
// installation's own, so an earlier installation's keys for it count as the package's.
extern "C" __declspec(dllexport) UINT __stdcall CheckScheme(MSIHANDLE install) {
  const std::u16string scheme = Property(install, L"SCHEME");
  std::u16string folder = Property(install, L"INSTALLDIR");
  if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
  const std::u16string launcher = folder + u"launcher.exe";
  const auto user = calllink::SystemClassesStore(platform::ClassesHive::kUser);
  const auto machine = calllink::SystemClassesStore(platform::ClassesHive::kMachine);
  const std::optional<std::u16string> refusal = calllink::RegistrationRefusal(*user, *machine, scheme, launcher);
  if (!refusal) return ERROR_SUCCESS;
  ReportError(install, u"The Tarnvik launcher cannot be installed for the scheme SCHEME=" + scheme + u": " + *refusal +
                           u". Nothing was installed. Give another scheme, e.g. msiexec /i <package> "
                           u"SCHEME=crmlink.");
  return ERROR_INSTALL_FAILURE;
}
