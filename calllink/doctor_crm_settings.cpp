/*
 * Reports the launcher's two waiting times for the CRM. Each key is read from the launcher's INI
 * with its smallest allowed value, skipped when its text is empty, and otherwise worded by one
 * shared function. A value that cannot be used is only a warning, because the launcher then goes
 * on with its default.
 */
#include "calllink/doctor_crm_settings.h"

#include <string>

#include "launcher/crm_settings.h"
#include "launcher/ini_path.h"

namespace calllink {
namespace {

std::u16string Number(long long value) {
  std::u16string text;
  for (const char c : std::to_string(value)) text += static_cast<char16_t>(c);
  return text;
}

// `setting.seconds` alone decides between OK and WARN; `least` and `fallback` only fill the
// warning, so `least` must be the number the setting was read with.
Check Describe(std::u16string_view key, const CrmSecondsSetting& setting, int least, std::chrono::seconds fallback,
               std::u16string_view doing) {
  const std::u16string head = u"[Crm] " + std::u16string(key) + u"=" + setting.text;
  if (setting.seconds)
    return {Verdict::kOk, head + u": " + std::u16string(doing) + u" " + Number(*setting.seconds) + u" s"};
  return {Verdict::kWarn, head + u" is no whole number from " + Number(least) + u" to 3600, so the launcher waits " +
                              Number(fallback.count()) + u" s; write a number of seconds"};
}

}  // namespace

std::vector<Check> CheckCrmSettings(std::u16string_view launcherPath) {
  const std::u16string ini = IniPathForModule(launcherPath);
  const CrmCallLimits defaults;
  std::vector<Check> checks;
  // Zero is allowed here, while the call timeout below starts at 1.
  const CrmSecondsSetting busy = ReadCrmSecondsSetting(ini, kBusyWaitSecondsKey, 0);
  if (!busy.text.empty())
    checks.push_back(Describe(kBusyWaitSecondsKey, busy, 0,
                              std::chrono::duration_cast<std::chrono::seconds>(defaults.busyWait),
                              u"a busy CRM is waited for"));
  const CrmSecondsSetting timeout = ReadCrmSecondsSetting(ini, kCallTimeoutSecondsKey, 1);
  if (!timeout.text.empty())
    checks.push_back(Describe(kCallTimeoutSecondsKey, timeout, 1,
                              std::chrono::duration_cast<std::chrono::seconds>(defaults.callTimeout),
                              u"a CRM call that has not returned is reported as hung after"));
  return checks;
}

}  // namespace calllink
