// Uninstalling gives a scheme that another program took over back to that program. Windows Installer
// removes every value of the package's Registry table, whatever the value holds now; when another
// program rewrote the scheme's open command after the installation (or wrote the key anew), that would
// break its links. So, before anything is removed, KeepSchemeOfAnotherProgram judges the key as
// "calllink unregister" does (OwnerOf) and hands what the table is about to remove to RestoreScheme,
// which writes it back after RemoveRegistryValues. Neither fails the uninstallation: what cannot be
// written back is named in the install log.
#include <string>

#include "base/text.h"
#include "calllink/explanation_text.h"
#include "calllink/installed_schemes.h"
#include "calllink/scheme_handover.h"
#include "installer/msi_session-win32.h"
#include "platform/registry.h"

namespace {

using installer::Log;
using installer::Property;

constexpr char16_t kRestoreAction[] = u"RestoreScheme";

// The classes the package's Registry table wrote to: the installation's context's (HKCU\Software\Classes
// per user, HKLM's per machine), unless only the other hive remembers this installation's scheme: Wine
// writes a per-user installation's keys into HKLM\Software\Classes where HKCU has no such key yet.
platform::ClassesHive PackageHive(MSIHANDLE install, std::u16string_view scheme) {
  const platform::ClassesHive context =
      installer::PerMachine(install) ? platform::ClassesHive::kMachine : platform::ClassesHive::kUser;
  const platform::ClassesHive other =
      context == platform::ClassesHive::kUser ? platform::ClassesHive::kMachine : platform::ClassesHive::kUser;
  const auto remembers = [scheme](platform::ClassesHive hive) {
    const std::optional<std::u16string> remembered = calllink::RememberedScheme(*calllink::SystemClassesStore(hive));
    return remembered && EqualsIgnoringAsciiCase(*remembered, scheme);
  };
  return !remembers(context) && remembers(other) ? other : context;
}

}  // namespace

// Immediate, on a full uninstallation (and on the removal of the old product by an upgrade), before
// InstallInitialize: SCHEME and INSTALLDIR are the installation's remembered ones.
extern "C" __declspec(dllexport) UINT __stdcall KeepSchemeOfAnotherProgram(MSIHANDLE install) {
  const std::u16string scheme = Property(install, L"SCHEME");
  const std::u16string launcher = installer::WithSlash(Property(install, L"INSTALLDIR")) + u"launcher.exe";
  const platform::ClassesHive hive = PackageHive(install, scheme);
  const auto store = calllink::SystemClassesStore(hive);
  const std::optional<calllink::KeptSchemeValues> kept = calllink::SchemeValuesToKeep(*store, hive, scheme, launcher);
  if (!kept) return ERROR_SUCCESS;
  Log(install, u"Tarnvik launcher: " + calllink::SchemeKeyName(*store, scheme) +
                   u" belongs to another program now (it starts " +
                   (kept->command ? calllink::Plain(*kept->command) : u"no open command") +
                   u"): its values are written back after the package's are removed");
  installer::HandToDeferredAction(install, kRestoreAction, calllink::EncodeKeptSchemeValues(*kept));
  return ERROR_SUCCESS;
}

// Deferred, after RemoveRegistryValues; CustomActionData: what KeepSchemeOfAnotherProgram kept.
extern "C" __declspec(dllexport) UINT __stdcall RestoreScheme(MSIHANDLE install) {
  const std::u16string data = Property(install, L"CustomActionData");
  const std::optional<calllink::KeptSchemeValues> kept = calllink::DecodeKeptSchemeValues(data);
  if (!kept) {
    if (!data.empty())
      Log(install, u"Tarnvik launcher: RestoreScheme was given no scheme's values: " + calllink::Plain(data));
    return ERROR_SUCCESS;
  }
  const auto store = calllink::SystemClassesStore(kept->hive);
  const std::vector<std::u16string> failures = calllink::RestoreSchemeValues(*store, *kept);
  if (failures.empty()) {
    Log(install, u"Tarnvik launcher: " + calllink::SchemeKeyName(*store, kept->scheme) +
                     u" was left to the program that took it over");
    return ERROR_SUCCESS;
  }
  for (const std::u16string& failure : failures)
    Log(install, u"Tarnvik launcher: could not write back " + failure + u"; " + kept->scheme +
                     u" links may no longer start the program that took the scheme over (repair that program)");
  return ERROR_SUCCESS;
}
