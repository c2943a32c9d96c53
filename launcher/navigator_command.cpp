#include "launcher/navigator_command.h"

#include "base/link_format.h"
#include "base/text.h"
#include "crm/connect.h"
#include "crm/record_lookup.h"
#include "crm/views.h"
#include "launcher/command_texts.h"
#include "launcher/messages.h"
#include "launcher/nul_checks.h"
#include "launcher/policy_in_force.h"
#include "platform/message_box.h"
#include "values/typed_values.h"

namespace {

// The stored view's component and the tables its parameters name are the policy's to allow, as a view
// link's would be.
void OpenView(std::u16string_view viewId, ICrmApplication& app) {
  std::optional<PolicyRefusal> refusal;
  const ViewOpening opening =
      OpenViewByGuid(viewId, app, [&refusal](std::u16string_view service, std::u16string_view parameters) {
        refusal = CheckComponentPolicy(PolicyInForce(), service, parameters);
        return !refusal;
      });
  if (opening == ViewOpening::kNotFound) platform::ShowErrorBox(kViewCannotOpenMessage);
  if (refusal) ReportPolicyRefusal(*refusal);
}

}  // namespace

void RunNavigatorCommand(const std::vector<std::u16string_view>& segments) {
  if (segments.size() <= 3) return;
  RequireNoNulInNavigatorPath(segments);
  ComPtr<ICrmApplication> app = ConnectCrm();
  const SessionInfo session = ReadSessionInfo(*app.Get());

  std::u16string name = PercentDecode(segments[3]);
  if (StartsWithIgnoringAsciiCase(name, u"0x")) {
    OpenView(name, *app.Get());
    return;
  }

  RecordLookup lookup = LookupUniqueRecord(u"QXFILE", NavigatorCondition(name, session.UserId()), *app.Get());
  if (!lookup.found) {
    platform::ShowErrorBox(BoxMessageWith(kNavigatorNotFoundMessage, name));
    return;
  }
  if (lookup.count > 1) {
    platform::ShowErrorBox(BoxMessageWith(kNavigatorNotUniqueMessage, name));
    return;
  }
  const std::u16string navigatorId = VariantGuidToHex(lookup.guid);

  // Each level is looked up in the navigator by its own level number, not below the previous level's view.
  for (std::size_t i = 4; i < segments.size(); ++i) {
    std::u16string viewName = PercentDecode(segments[i]);
    lookup = LookupUniqueRecord(u"QXVIEW", ViewCondition(viewName, navigatorId, static_cast<int>(i) - 3), *app.Get());
    if (!lookup.found) {
      platform::ShowErrorBox(BoxMessageWith(kViewNotFoundMessage, viewName));
      return;
    }
  }
  OpenView(VariantGuidToHex(lookup.guid), *app.Get());
}
