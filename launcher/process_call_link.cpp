#include "launcher/process_call_link.h"

#include <exception>
#include <optional>

#include "base/error.h"
#include "base/text.h"
#include "launcher/crm_failures.h"
#include "launcher/line_checks.h"
#include "launcher/list_command.h"
#include "launcher/messages.h"
#include "launcher/navigator_command.h"
#include "launcher/policy_in_force.h"
#include "launcher/record_command.h"
#include "logging/logger.h"
#include "platform/format_settings.h"
#include "platform/message_box.h"

namespace {

// Record commands read and write dates as ISO-like texts; the separators stay the user's. This holds
// for the rest of the process, the log's time stamps included.
void UseRecordFormats() {
  platform::FormatSettings& formats = platform::ProcessFormatSettings();
  formats.shortDateFormat = u"yyyy-mm-dd";
  formats.longTimeFormat = u"hh:nn:ss";
}

void Route(std::u16string_view text, const LinkCommands& commands) {
  LogDebug(u"LaunchTarnvik: " + std::u16string(text));
  const CallLink link = ParseCallLink(text);
  RequireSingleLineTexts(link);
  if (std::optional<PolicyRefusal> refusal = CheckLinkPolicy(PolicyInForce(), link)) {
    ReportPolicyRefusal(*refusal);
    return;
  }
  if (!link.NamesCommand()) {
    platform::ShowErrorBox(kInvalidLinkMessage);
    return;
  }
  switch (link.command) {
    case LinkCommand::kNavigator:
      // The navigator runs with the user's own formats.
      commands.navigator(link);
      return;
    case LinkCommand::kList:
      UseRecordFormats();
      commands.list(link);
      return;
    case LinkCommand::kNew:
    case LinkCommand::kEdit:
    case LinkCommand::kView:
    case LinkCommand::kUnknown:
      UseRecordFormats();
      commands.record(link);
      return;
  }
}

}  // namespace

LinkCommands DefaultLinkCommands() {
  return LinkCommands{RunNavigatorCommand, RunRecordCommand, RunListCommand};
}

void ProcessCallLink(std::u16string_view link, const LinkCommands& commands) {
  try {
    Route(link, commands);
  } catch (const Error& error) {
    LogException(error.Message(), error);
    platform::ShowErrorBox(BoundaryBoxFor(error));
  } catch (const std::exception& error) {
    // Not one of ours (out of memory, say): answered the same way, under a generic class name.
    const std::u16string message = Utf8ToUtf16(error.what());
    LogException(message, Error(u"Exception", message));
    platform::ShowErrorBox(kInvalidLinkMessage);
  }
}
