#include "launcher/navigator_command.h"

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

void RunNavigatorCommand(const CallLink& link) {
  const std::vector<std::u16string>& path = link.navigatorPath;
  if (path.empty()) return;
  RequireNoNulInNavigatorPath(path);
  ComPtr<ICrmApplication> app = ConnectCrm();
  const SessionInfo session = ReadSessionInfo(*app);

  const std::u16string& name = path[0];
  if (IsIdentifierText(name)) {
    OpenView(name, *app);
    return;
  }

  RecordLookup lookup = LookupUniqueRecord(u"QXFILE", NavigatorCondition(name, session.UserId()), *app);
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
  for (std::size_t level = 1; level < path.size(); ++level) {
    const std::u16string& viewName = path[level];
    lookup = LookupUniqueRecord(u"QXVIEW", ViewCondition(viewName, navigatorId, static_cast<int>(level)), *app);
    if (!lookup.found) {
      platform::ShowErrorBox(BoxMessageWith(kViewNotFoundMessage, viewName));
      return;
    }
  }
  OpenView(VariantGuidToHex(lookup.guid), *app);
}
