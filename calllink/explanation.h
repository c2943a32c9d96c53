// What the launcher would do with a call link, worked out without a CRM by the launcher's own code: the
// segments, the route, what each command hands the CRM, the calls it makes, the box the link itself
// leads to, and what a link writer most likely did not mean. Renderers: explanation_text.h,
// explanation_json.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calllink/localized_text.h"
#include "launcher/call_link.h"
#include "launcher/link_policy.h"
#include "launcher/new_record.h"
#include "platform/com/variant.h"

namespace calllink {

// Stand-ins for what only the CRM knows at run time, inside texts the launcher sends.
inline constexpr char16_t kUserIdPlaceholder[] = u"<user id>";
inline constexpr char16_t kNavigatorIdPlaceholder[] = u"<navigator id>";
inline constexpr char16_t kViewIdPlaceholder[] = u"<view id>";
inline constexpr char16_t kRecordIdPlaceholder[] = u"<record id>";
inline constexpr char16_t kStoredParametersPlaceholder[] = u"<stored parameters>";
inline constexpr char16_t kNowPlaceholder[] = u"<now>";

// A CRM call the link decides, its arguments in the journal's JSON form (refcrm/README.md).
struct PredictedCall {
  std::string name;               // "ICrmForm.NewRecord"
  std::vector<std::string> args;  // one JSON value each
  LocalizedText when;             // empty: whenever the CRM accepted the calls before it
};

// An error the launcher raises on this link, as its log line shows it.
struct RaisedError {
  std::u16string className;
  std::u16string message;
  std::u16string LogText() const { return message + u"; Exception: " + className + u" / " + message; }
};

struct Warning {
  std::string code;  // stable, for scripts: "item-without-equals", ...
  LocalizedText message;
  LocalizedText fix;
  // The CRM would not receive a text as the link seems to write it (a text that reads as a typed
  // value, say): calllink build refuses such a link.
  bool changesText = false;
};

struct NewExplanation {
  bool emailForm = false;
  NewRecordContent content;
};

struct EditExplanation {
  bool byIdentifier = false;
  Variant identifier;             // the bytes, by identifier
  std::u16string statement;       // the lookup's SQL, by filter
  std::u16string listParameters;  // what the list component gets when several records match
};

struct ViewExplanation {
  std::vector<std::pair<std::u16string, std::u16string>> items;
  std::u16string componentParameters;
};

struct ListExplanation {
  std::u16string listParameters;  // what the list component gets
};

struct NavigatorLevel {
  int level = 0;
  std::u16string keyword;
  std::u16string condition;
};

struct NavigatorExplanation {
  std::u16string name;  // segment 3 decoded
  bool byIdentifier = false;
  std::u16string condition;  // the navigator's lookup, by keyword
  std::vector<NavigatorLevel> levels;
};

// What the link most likely was before a mail program or gateway changed it, and the launcher's verdict
// on that link. A repair that is not certain is a guess: its link is never called good, only offered
// to be confirmed (ReachesCrmIfConfirmed).
struct RepairChange {
  std::string code;
  LocalizedText message;  // what happened
  bool certain = true;
};
struct RepairedLink {
  std::u16string link;
  std::vector<RepairChange> changes;
  bool certain = true;
  bool reachesCrm = false;  // the verdict on the repaired link; shown as good only when certain
  std::optional<std::u16string> box;
  LocalizedText reason;
};

enum class Route { kInvalid, kRecord, kNavigator, kList };

struct Explanation {
  std::u16string link;
  std::vector<std::u16string> segments;
  Route route = Route::kInvalid;
  std::u16string command;  // segment 2 as written
  LinkCommand linkCommand = LinkCommand::kUnknown;
  std::u16string table;                       // record commands and list: segment 3, undecoded
  std::u16string parameterText;               // record commands and list: segment 4 decoded once
  LocalizedText form;                         // record commands: which form the table gets
  std::vector<std::u16string> navigatorPath;  // nav: segments 3, 4, ... decoded once each

  std::optional<NewExplanation> newRecord;
  std::optional<EditExplanation> edit;
  std::optional<ViewExplanation> view;
  std::optional<NavigatorExplanation> navigator;
  std::optional<ListExplanation> list;

  std::vector<PredictedCall> calls;
  std::optional<std::u16string> box;  // the message box the link itself leads to (German, as shown)
  LocalizedText reason;               // why, in plain words
  std::optional<RaisedError> error;
  std::optional<PolicyRefusal> policyRefusal;  // the administrator's rule that refuses the link
  std::vector<Warning> warnings;
  std::optional<RepairedLink> repair;

  // True when the command is handed to the CRM; false when the launcher answers with a box before.
  bool ReachesCrm() const { return !box.has_value(); }
};

// What a guessed repair is shown with instead of a verdict.
inline const LocalizedText kConfirmRepairRequest = {
    u"this repair is a guess: confirm that the repaired link is the one meant, then explain it",
    u"diese Reparatur ist eine Vermutung: Prüfen Sie, ob der reparierte Link der gemeinte ist, und lassen Sie ihn "
    u"dann erklären"};

// The values of the fields in the journal's form; with `startsNow`, START_DT and END_DT as <now>.
std::string FieldValuesJson(const FieldArrays& fields, bool startsNow);

// Never throws for any link text. With a policy, the link is judged as a launcher with that policy in
// its launcher.ini judges it.
Explanation Explain(std::u16string_view link, const LinkPolicy& policy = LinkPolicy());

}  // namespace calllink
