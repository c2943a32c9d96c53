// What the package's custom actions (scheme_check.dll) ask of the running installation: its properties,
// the install log, an error for the user.
#pragma once

#include <windows.h>
// After windows.h, and msi.h before msiquery.h, which uses its types.
#include <msi.h>
#include <msiquery.h>

#include <string>

namespace installer {

// A property's value; empty when it is not set. In a deferred action only "CustomActionData" (the value
// the immediate phase gave the property named like the action), "ProductCode" and "UserSID" are there.
std::u16string Property(MSIHANDLE install, const wchar_t* name);
bool SetProperty(MSIHANDLE install, const wchar_t* name, const std::u16string& value);

// A line in the install log (msiexec /l*v).
void Log(MSIHANDLE install, const std::u16string& text);

// Sends the text as an error: the log gets it, and with a UI the user sees it in a box.
void ReportError(MSIHANDLE install, const std::u16string& text);

// Whether this installation is the machine's: ALLUSERS, or where that is not set, the product's
// registration (Wine does not set ALLUSERS again for a repair or an uninstall).
bool PerMachine(MSIHANDLE install);

// Hands `data` to the deferred action of this installation's context: the property of
// "<action>PerMachine" (run without impersonation, for HKLM and Program Files) or "<action>PerUser"
// (impersonated), which becomes that action's CustomActionData. Each row runs only when its property is
// set, so the other one does nothing.
void HandToDeferredAction(MSIHANDLE install, const std::u16string& action, const std::u16string& data);

// The folder with a final "\".
std::u16string WithSlash(std::u16string folder);

}  // namespace installer
