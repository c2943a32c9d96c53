// The MSI's check of SCHEME, run before the installation writes anything: the same rules as
// "calllink register" (scheme.h, scheme_registration.h), so that the package can take no scheme that
// calllink would refuse. A refusal is an error message (the install log, and a dialog with a UI) and a
// failed installation.
#include <string>

#include "calllink/scheme_registration.h"
#include "installer/msi_session-win32.h"
#include "platform/registry.h"

// Runs after CostFinalize, when INSTALLDIR is the folder the launcher goes to; launcher.exe there is the
// installation's own, so an earlier installation's keys for it count as the package's.
extern "C" __declspec(dllexport) UINT __stdcall CheckScheme(MSIHANDLE install) {
  const std::u16string scheme = installer::Property(install, L"SCHEME");
  const std::u16string launcher = installer::WithSlash(installer::Property(install, L"INSTALLDIR")) + u"launcher.exe";
  const auto user = calllink::SystemClassesStore(platform::ClassesHive::kUser);
  const auto machine = calllink::SystemClassesStore(platform::ClassesHive::kMachine);
  const std::optional<std::u16string> refusal = calllink::RegistrationRefusal(*user, *machine, scheme, launcher);
  if (!refusal) return ERROR_SUCCESS;
  installer::ReportError(install, u"The Tarnvik launcher cannot be installed for the scheme SCHEME=" + scheme + u": " +
                                      *refusal +
                                      u". Nothing was installed. Give another scheme, e.g. msiexec /i <package> "
                                      u"SCHEME=crmlink.");
  return ERROR_INSTALL_FAILURE;
}
