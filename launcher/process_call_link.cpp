#include "launcher/process_call_link.h"

#include <exception>
#include <optional>

#include "base/error.h"
#include "base/link_format.h"
#include "base/text.h"
#include "launcher/line_checks.h"
#include "launcher/messages.h"
#include "launcher/navigator_command.h"
#include "launcher/policy_in_force.h"
#include "launcher/record_command.h"
#include "logging/logger.h"
#include "platform/format_settings.h"
#include "platform/message_box.h"

namespace {

void Route(std::u16string_view link, const LinkCommands& commands) {
  LogDebug(u"LaunchTarnvik: " + std::u16string(link));
  const std::vector<std::u16string_view> segments = SplitLink(link);
  RequireSingleLineTexts(segments);
  if (std::optional<PolicyRefusal> refusal = CheckLinkPolicy(PolicyInForce(), link)) {
    ReportPolicyRefusal(*refusal);
    return;
  }
  if (segments.size() < 4) {
    platform::ShowErrorBox(kInvalidLinkMessage);
    return;
  }
  // Segments 0 and 1 (scheme and the empty text between the slashes) are never looked at.
  if (EqualsIgnoringAsciiCase(segments[2], u"nav")) {
    commands.navigator(segments);
    return;
  }
  const std::u16string parameterText = segments.size() >= 5 ? PercentDecode(segments[4]) : std::u16string();
  // Record commands read and write dates as ISO-like texts; the separators stay the user's. This holds
  // for the rest of the process, the log's time stamps included.
  platform::FormatSettings& formats = platform::ProcessFormatSettings();
  formats.shortDateFormat = u"yyyy-mm-dd";
  formats.longTimeFormat = u"hh:nn:ss";
  commands.record(segments[2], segments[3], parameterText);
}

}  // namespace

LinkCommands DefaultLinkCommands() {
  return LinkCommands{RunNavigatorCommand, RunRecordCommand};
}

void ProcessCallLink(std::u16string_view link, const LinkCommands& commands) {
  try {
    Route(link, commands);
  } catch (const Error& error) {
    LogException(error.Message(), error);
    platform::ShowErrorBox(kInvalidLinkMessage);
  } catch (const std::exception& error) {
    // Not one of ours (out of memory, say): answered the same way, under a generic class name.
    const std::u16string message = Utf8ToUtf16(error.what());
    LogException(message, Error(u"Exception", message));
    platform::ShowErrorBox(kInvalidLinkMessage);
  }
}
