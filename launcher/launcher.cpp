#include <exception>

#include "launcher/launcher.h"

#include "base/error.h"
#include "crm/crm_call.h"
#include "launcher/crm_failures.h"
#include "launcher/crm_settings.h"
#include "launcher/ini_path.h"
#include "launcher/policy_in_force.h"
#include "launcher/process_call_link.h"
#include "logging/logger.h"
#include "platform/busy_message_filter.h"
#include "platform/com_apartment.h"
#include "platform/debug_output.h"

int LauncherMain(const std::optional<std::u16string>& firstArgument) {
  // Before the boundary exists, the only place to report a failure is the debugger output.
  try {
    const std::u16string iniPath = IniPathForModule(ModuleFileName());
    LoadLogConfig(iniPath);
    // Only a link is subject to the policy; a start without one reads no more than it needs.
    if (firstArgument) {
      SetPolicyInForce(ReadLinkPolicy(iniPath));
      SetCrmCallLimits(ReadCrmCallLimits(iniPath));
    }
  } catch (const Error& error) {
    platform::DebugOutputWide(error.ClassName() + u": " + error.Message());
    return 0;
  } catch (const std::exception& error) {
    platform::DebugOutputAnsi(error.what());
    return 0;
  }
  if (!firstArgument) return 0;
  // The CRM's objects live in this thread's single-threaded apartment. Only a link needs it: a start
  // without one stays clear of COM and the DLLs behind it.
  platform::ScopedComApartment apartment;
  // A busy CRM is waited for (COM's own retries on Windows, then the calls' own), a hung one named: the
  // CRM's objects stay this thread's alone, the watchdog beside it only reports and ends the process.
  const platform::ScopedBusyMessageFilter filter(&CrmBusyRetryPause);
  const ScopedCrmCallWatch watch(&ReportHungCrmCall);
  ProcessCallLink(*firstArgument);
  return 0;
}
