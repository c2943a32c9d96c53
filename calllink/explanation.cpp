/*
 * Walks a call link along the launcher's route and records in one Explanation the CRM calls it
 * would cause, without making them. Explain judges the link as given and, where a repair is found,
 * the repaired link too; both go through ExplainAsGiven, which turns errors into a box and then
 * collects warnings. RouteLink checks line breaks, policy and segment count, then hands over to
 * one function per kind of link. These share the Explanation and fill it step by step, so what was
 * recorded before a refusal or an error stays in it.
 */
#include "calllink/explanation.h"

#include <exception>

#include "base/error.h"
#include "base/text.h"
#include "calllink/link_repair.h"
#include "calllink/link_warnings.h"
#include "crm/crm_interfaces.h"
#include "crm/statements.h"
#include "launcher/command_texts.h"
#include "launcher/line_checks.h"
#include "launcher/link_commands.h"
#include "launcher/messages.h"
#include "launcher/nul_checks.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant_json.h"
#include "values/typed_values.h"

namespace calllink {
namespace {

std::string Text(std::u16string_view text) {
  return json::Value(Variant::FromString(text).Get());
}
std::string Value(const Variant& value) {
  return json::Value(value.Get());
}
const std::string kTrue = json::Bool(VARIANT_TRUE);

}  // namespace

// Without startsNow, or with no fields, the array is rendered whole. Otherwise it is built element
// by element, so that START_DT and END_DT can carry the placeholder while the other values keep
// their own type. A lone START_DT gives {"vt":"VARIANT[]","v":[{"vt":"DATE","v":"<now>"}]}. Names
// match in any ASCII case.
std::string FieldValuesJson(const FieldArrays& fields, bool startsNow) {
  if (!startsNow || fields.Count() == 0) return Value(fields.Values());
  std::string out = "{\"vt\":\"VARIANT[]\",\"v\":[";
  for (std::size_t i = 0; i < fields.Count(); ++i) {
    if (i != 0) out += ",";
    const std::u16string_view name = fields.NameAt(i);
    if (EqualsIgnoringAsciiCase(name, u"START_DT") || EqualsIgnoringAsciiCase(name, u"END_DT"))
      out += "{\"vt\":\"DATE\",\"v\":" + json::String(kNowPlaceholder) + "}";
    else
      out += Value(fields.ValueAt(i));
  }
  return out + "]}";
}

namespace {

// Calls are listed in the order they are added, so the functions below must add them in the order
// the launcher makes them. An empty `when` marks a call that hangs on no search result.
void Call(Explanation& e, std::string name, std::vector<std::string> args, LocalizedText when = {}) {
  e.calls.push_back({std::move(name), std::move(args), std::move(when)});
}

// Setting the box is what makes ReachesCrm() false. Calls recorded so far stay in the list, and a
// later refusal replaces box and reason of an earlier one.
void Refuse(Explanation& e, std::u16string box, LocalizedText reason) {
  e.box = std::move(box);
  e.reason = std::move(reason);
}

// Reads newRecord, so ExplainNew has to create that part and set emailForm before it asks for a
// name; without the part the answer is ICrmForm.
std::string FormCall(const Explanation& e, const char* operation) {
  return std::string(e.newRecord && e.newRecord->emailForm ? "ICrmEMailForm." : "ICrmForm.") + operation;
}

void ExplainNew(Explanation& e, bool emailForm) {
  NewExplanation& part = e.newRecord.emplace();
  part.emailForm = emailForm;
  // Sorts the link's items into parameters, fields set on creation and deferred fields; the calls
  // below are built from that result alone.
  FillNewRecordContent(e.table, e.parameterText, part.content);
  const NewRecordContent& content = part.content;
  Call(e, FormCall(e, "SetParameters"), {Text(content.parameters)});
  const std::string names = Value(content.fields.Names());
  const std::string values = FieldValuesJson(content.fields, content.startsNow);
  // The e-mail form is done after NewEMail: Invoke and ApplyValue belong to the record form.
  if (emailForm) {
    Call(e, "ICrmEMailForm.NewEMail", {names, values});
    return;
  }
  Call(e, "ICrmForm.NewRecord", {names, values});
  Call(e, "ICrmForm.Invoke", {Text(kCrmBringToFrontAction), Value(Variant())});
  // Deferred fields are applied one by one, after the record exists and its window was brought to
  // the front.
  for (std::size_t i = 0; i < content.deferred.Count(); ++i)
    Call(e, "ICrmForm.ApplyValue", {Text(content.deferred.NameAt(i)), Value(content.deferred.ValueAt(i))});
}

// An edit link names its record by identifier or by condition. An identifier opens the record
// directly; a condition needs a lookup first, and its outcome decides between the record form and
// the record list. Both outcomes are recorded, each with its `when`.
void ExplainEdit(Explanation& e, const LinkPolicy& policy) {
  EditExplanation& part = e.edit.emplace();
  RequireNoNulInEditText(e.parameterText);
  if (IsIdentifierText(e.parameterText)) {
    part.byIdentifier = true;
    part.identifier = HexGuidToVariant(e.parameterText);
    Call(e, "ICrmForm.OpenRecord", {Value(part.identifier)});
    return;
  }
  part.statement = RecordLookupStatement(e.table, e.parameterText);
  part.listParameters = ComponentParameterText(RecordListParameterText(e.table, e.parameterText));
  Call(e, "ICrmQuery.Open", {Text(part.statement), kTrue});
  Call(e, "ICrmForm.OpenRecord", {"{\"vt\":\"UI1[]\",\"v\":" + json::String(kRecordIdPlaceholder) + "}"},
       {u"when exactly one record matches", u"wenn genau ein Datensatz passt"});
  // A warning and not a refusal, because the policy matters here just when several records match;
  // with one match the record still opens. The box stays empty, ReachesCrm() stays true, and the
  // two calls for the list are left out.
  if (std::optional<PolicyRefusal> refusal =
          CheckComponentPolicy(policy, kCrmRecordListComponent, part.listParameters)) {
    e.warnings.push_back(
        {"policy-refuses-record-list",
         {u"when several records match, the policy refuses the record list (" + refusal->rule +
              u"), and the launcher shows the box \"" + kPolicyRefusedMessage + u"\"",
          u"wenn mehrere Datensätze passen, lehnt die Richtlinie die Datensatzliste ab (" + refusal->rule +
              u"), und der Launcher zeigt die Meldung \"" + kPolicyRefusedMessage + u"\""},
         {u"make the condition name one record, or add " + std::u16string(kCrmRecordListComponent) +
              u" to AllowedComponents",
          u"Schreiben Sie die Bedingung so, dass sie genau einen Datensatz trifft, oder nehmen Sie " +
              std::u16string(kCrmRecordListComponent) + u" in AllowedComponents auf"}});
    return;
  }
  const LocalizedText several = {u"when several records match", u"wenn mehrere Datensätze passen"};
  Call(e, "ICrmApplication.CreateComponent", {Text(kCrmRecordListComponent)}, several);
  Call(e, "ICrmView.SetParameters", {Text(part.listParameters)}, several);
}

void ExplainView(Explanation& e) {
  ViewExplanation& part = e.view.emplace();
  const ParameterList items = ParseParameterList(e.parameterText);
  // Name and value are both read by position, so an item is paired with its own value even if a
  // name occurs twice. The items are for display; the component's text is made from the parameter
  // text itself.
  for (int i = 0; i < items.Count(); ++i) part.items.emplace_back(items.Name(i), items.ValueFromIndex(i));
  part.componentParameters = ComponentParameterText(e.parameterText);
  Call(e, "ICrmApplication.CreateComponent", {Text(e.table)});
  Call(e, "ICrmView.SetParameters", {Text(part.componentParameters)});
}

// Records the calls that set up the form before it looks at the command. An unknown command, or
// "edit" on EMAILSTORE, therefore ends with a box and still lists those first calls.
void ExplainRecordCommand(Explanation& e, const CallLink& link, const LinkPolicy& policy) {
  e.route = Route::kRecord;
  e.table = link.table;
  e.parameterText = link.parameterText;
  const bool emailForm = EqualsIgnoringAsciiCase(e.table, u"EMAILSTORE");
  e.form = emailForm
               ? LocalizedText{u"the e-mail form " + std::u16string(kCrmEMailFormComponent),
                               u"das E-Mail-Formular " + std::u16string(kCrmEMailFormComponent)}
               : LocalizedText{u"the table's record form (its " + std::u16string(kCrmFormNameProperty) + u" property)",
                               u"das Datensatzformular der Tabelle (ihre Eigenschaft " +
                                   std::u16string(kCrmFormNameProperty) + u")"};
  const std::string present = emailForm ? "ICrmEMailForm." : "ICrmForm.";
  if (emailForm)
    Call(e, "ICrmApplication.CreateComponent", {Text(kCrmEMailFormComponent)});
  else
    Call(e, "ICrmApplication.GetTableProperty", {Text(e.table), Text(kCrmFormNameProperty)});
  Call(e, present + "SetParameters", {Text(TableParameterText(e.table))});
  if (!emailForm) Call(e, "ICrmForm.Prepare", {kTrue});

  // RouteLink sends navigator and list links elsewhere; their cases are named here so that the
  // switch covers the whole enum, and they would end in the same refusal as an unknown word.
  switch (link.command) {
    case LinkCommand::kEdit:
      if (emailForm) {
        Refuse(e, kInvalidLinkMessage,
               {u"the e-mail form opens no existing record: \"edit\" on EMAILSTORE is invalid",
                u"das E-Mail-Formular öffnet keinen vorhandenen Datensatz: \"edit\" auf EMAILSTORE ist ungültig"});
        return;
      }
      ExplainEdit(e, policy);
      return;
    case LinkCommand::kNew: ExplainNew(e, emailForm); return;
    case LinkCommand::kView: ExplainView(e); return;
    case LinkCommand::kUnknown:
    case LinkCommand::kNavigator:
    case LinkCommand::kList: break;
  }
  // Uses e.command, which RouteLink has to set before it calls this function.
  Refuse(e, kInvalidLinkMessage,
         {u"\"" + e.command + u"\" is no command: the commands are " + LinkCommandWords(u"and"),
          u"\"" + e.command + u"\" ist kein Befehl: die Befehle sind " + LinkCommandWords(u"und")});
}

void ExplainList(Explanation& e, const CallLink& link) {
  e.route = Route::kList;
  e.table = link.table;
  e.parameterText = link.parameterText;
  // Stands before the list part is created, so if the check throws, e.list stays empty and the
  // error alone is reported.
  RequireNoNulInCondition(e.parameterText);
  ListExplanation& part = e.list.emplace();
  part.listParameters = ComponentParameterText(RecordListParameterText(e.table, e.parameterText));
  Call(e, "ICrmApplication.CreateComponent", {Text(kCrmRecordListComponent)});
  Call(e, "ICrmView.SetParameters", {Text(part.listParameters)});
}

// A navigator link names either a stored view by its identifier or a navigator by keyword,
// followed by one keyword per level. The first way needs one query. The second needs one for the
// navigator, one for each level and one for the stored view.
void ExplainNavigator(Explanation& e, const CallLink& link) {
  e.route = Route::kNavigator;
  NavigatorExplanation& part = e.navigator.emplace();
  RequireNoNulInNavigatorPath(link.navigatorPath);
  // Element 0 must exist. RouteLink sees to that by refusing a link that names no command before
  // it gets here.
  part.name = link.navigatorPath[0];
  // Two tests, the first looser: "0xZZ" counts as an identifier by its beginning but fails the
  // second test, so it is refused and not looked up as a keyword.
  if (IsIdentifierText(part.name)) {
    part.byIdentifier = true;
    if (!IsViewIdentifier(part.name)) {
      Refuse(e, kViewCannotOpenMessage,
             {u"\"" + part.name +
                  u"\" begins with 0x, so it is taken for a view identifier, "
                  u"and it is none (0x and hexadecimal digits only)",
              u"\"" + part.name +
                  u"\" beginnt mit 0x und wird deshalb als ID einer Ansicht gelesen, ist aber keine (nur 0x und "
                  u"Hexadezimalziffern)"});
      return;
    }
    // Recorded before the length is checked, because with an odd length it is the CRM that rejects
    // this statement. The "0x" adds two characters and leaves the parity alone: "0xABC" has 5 and
    // is refused, "0xABCD" has 6 and goes on.
    Call(e, "ICrmQuery.Open", {Text(StoredViewStatement(part.name)), kTrue});
    // The identifier goes into the statement as a binary literal, which needs whole bytes.
    if (part.name.size() % 2 != 0) {
      Refuse(e, kInvalidLinkMessage,
             {u"\"" + part.name +
                  u"\" has an odd number of hexadecimal digits: the CRM rejects the statement's binary literal, "
                  u"and the error ends the command",
              u"\"" + part.name +
                  u"\" hat eine ungerade Zahl von Hexadezimalziffern: das CRM lehnt das Binärliteral der Abfrage ab, "
                  u"und der Fehler beendet den Befehl"});
      return;
    }
    Call(e, "ICrmView.SetParameters", {Text(kStoredParametersPlaceholder)},
         {u"when the view exists", u"wenn die Ansicht existiert"});
    return;
  }
  part.condition = NavigatorCondition(part.name, kUserIdPlaceholder);
  Call(e, "ICrmQuery.Open", {Text(RecordLookupStatement(u"QXFILE", part.condition)), kTrue});
  const LocalizedText oneNavigator = {u"when exactly one navigator is found",
                                      u"wenn genau ein Navigator gefunden wird"};
  // Element 0 is the navigator, so the index is also the level number. A path A, B, C gives level
  // 1 for B and level 2 for C, hence two queries on QXVIEW after the one on QXFILE.
  for (std::size_t i = 1; i < link.navigatorPath.size(); ++i) {
    NavigatorLevel level;
    level.level = static_cast<int>(i);
    level.keyword = link.navigatorPath[i];
    level.condition = ViewCondition(level.keyword, kNavigatorIdPlaceholder, level.level);
    Call(e, "ICrmQuery.Open", {Text(RecordLookupStatement(u"QXVIEW", level.condition)), kTrue},
         level.level == 1
             ? oneNavigator
             : LocalizedText{u"when the levels before are found", u"wenn die Ebenen davor gefunden werden"});
    part.levels.push_back(std::move(level));
  }
  // With a path of one element there are no levels, and this query hangs on the navigator being
  // found instead of on a last level.
  Call(e, "ICrmQuery.Open", {Text(StoredViewStatement(kViewIdPlaceholder)), kTrue},
       part.levels.empty() ? oneNavigator
                           : LocalizedText{u"when the last level finds exactly one view",
                                           u"wenn die letzte Ebene genau eine Ansicht findet"});
  Call(e, "ICrmView.SetParameters", {Text(kStoredParametersPlaceholder)},
       {u"when that view exists", u"wenn diese Ansicht existiert"});
}

// The order of the checks decides what is reported. Line breaks come first, then the policy, then
// the number of segments, so a link that is both forbidden and too short shows the policy's box.
void RouteLink(Explanation& e, const LinkPolicy& policy) {
  const CallLink link = ParseCallLink(e.link);
  try {
    RequireSingleLineTexts(link);
  } catch (const Error&) {
    // Shown with the segments, where the line break is.
    e.segments.assign(link.segments.begin(), link.segments.end());
    // Rethrows the same exception object, so ExplainAsGiven still reports its own class name and
    // message.
    throw;
  }
  // Segments, command and route are not filled in yet, so a refusal by policy leaves the segments
  // empty and the route at kInvalid.
  if (std::optional<PolicyRefusal> refusal = CheckLinkPolicy(policy, link)) {
    e.policyRefusal = refusal;
    Refuse(e, kPolicyRefusedMessage,
           {u"the [Policy] section of launcher.ini does not allow it (rule " + refusal->rule + u")",
            u"der Abschnitt [Policy] der launcher.ini erlaubt ihn nicht (Regel " + refusal->rule + u")"});
    return;
  }
  e.segments.assign(link.segments.begin(), link.segments.end());
  // The route stays kInvalid here as well, but the segments are already stored and can be shown.
  if (!link.NamesCommand()) {
    Refuse(e, kInvalidLinkMessage,
           {u"a link needs at least four segments (scheme, empty, command, table), split at \"/\" and \"?\"",
            u"ein Link braucht mindestens vier Abschnitte (Schema, leer, Befehl, Tabelle), getrennt an \"/\" und "
            u"\"?\""});
    return;
  }
  // Set before the switch, because the functions it calls build their texts from these members.
  e.command = link.commandWord;
  e.linkCommand = link.command;
  e.navigatorPath = link.navigatorPath;
  switch (link.command) {
    case LinkCommand::kNavigator:
      ExplainNavigator(e, link);
      // Which stored view a navigator link opens only the CRM knows; the launcher judges it once read.
      if (policy.allowedComponents || policy.allowedTables)
        e.warnings.push_back(
            {"policy-judges-stored-view",
             {u"the policy judges the stored view when the launcher has read it: its component must be one of "
              u"AllowedComponents and every TableName of its parameters one of AllowedTables, else the launcher "
              u"shows the box \"" +
                  std::u16string(kPolicyRefusedMessage) + u"\" and opens nothing",
              u"die Richtlinie prüft die gespeicherte Ansicht, sobald der Launcher sie gelesen hat: ihre Komponente "
              u"muss in AllowedComponents stehen und jeder TableName ihrer Parameter in AllowedTables, sonst zeigt "
              u"der Launcher die Meldung \"" +
                  std::u16string(kPolicyRefusedMessage) + u"\" und öffnet nichts"},
             {u"check the view's VIEWSERVICE and PARAMETERS in QXVIEW against the policy",
              u"Prüfen Sie VIEWSERVICE und PARAMETERS der Ansicht in QXVIEW gegen die Richtlinie"}});
      return;
    case LinkCommand::kList: ExplainList(e, link); return;
    case LinkCommand::kNew:
    case LinkCommand::kEdit:
    case LinkCommand::kView:
    case LinkCommand::kUnknown: ExplainRecordCommand(e, link, policy); return;
  }
}

}  // namespace

namespace {

const LocalizedText kRaisesAnError = {u"the launcher raises an error on this link",
                                      u"der Launcher löst bei diesem Link einen Fehler aus"};

// Judges exactly the text given, with no attempt at a repair. Whatever RouteLink recorded before
// it threw is kept next to the error.
Explanation ExplainAsGiven(std::u16string_view link, const LinkPolicy& policy) {
  Explanation e;
  e.link = link;
  // The launcher's own boundary: an error ends the command with the invalid-link box and a log line.
  try {
    RouteLink(e, policy);
  } catch (const Error& error) {
    // An Error supplies its own class name; other standard exceptions are reported under the name
    // "Exception" with their text converted from UTF-8.
    e.error = RaisedError{error.ClassName(), error.Message()};
    Refuse(e, kInvalidLinkMessage, kRaisesAnError);
  } catch (const std::exception& error) {
    e.error = RaisedError{u"Exception", Utf8ToUtf16(error.what())};
    Refuse(e, kInvalidLinkMessage, kRaisesAnError);
  }
  // Runs after the try block, so links that were refused or raised an error get their warnings
  // too, and FindWarnings sees the finished Explanation. Its warnings come after those added on
  // the route.
  for (Warning& warning : FindWarnings(e)) e.warnings.push_back(std::move(warning));
  return e;
}

}  // namespace

Explanation Explain(std::u16string_view link, const LinkPolicy& policy) {
  Explanation e = ExplainAsGiven(link, policy);
  if (std::optional<LinkRepair> repair = RepairMangledLink(link)) {
    // Calls ExplainAsGiven and not Explain, so a repaired link is not repaired again. Just its
    // verdict is taken over; route, calls and box of the result remain those of the link as given.
    const Explanation repaired = ExplainAsGiven(repair->link, policy);
    RepairedLink& part = e.repair.emplace();
    part.link = repair->link;
    LocalizedText what;
    for (const RepairStep& step : repair->steps) {
      part.changes.push_back({step.code, step.message, step.certain});
      // Joins the messages of the steps with "; ", in both languages, into the one text the
      // warning shows.
      AppendJoined(what, step.message, u"; ");
    }
    part.certain = repair->Certain();
    part.reachesCrm = repaired.ReachesCrm();
    part.box = repaired.box;
    part.reason = repaired.reason;
    // Inserted at the front, so the reader learns that the link was changed before the warnings
    // that may follow from it.
    e.warnings.insert(
        e.warnings.begin(),
        part.certain
            ? Warning{"mangled-link",
                      LocalizedText{u"the link was changed on its way to the click: ",
                                    u"der Link wurde auf dem Weg zum Klick verändert: "} +
                          what,
                      {u"the link most likely was: " + repair->link,
                       u"der Link lautete höchstwahrscheinlich: " + repair->link}}
            : Warning{"mangled-link",
                      LocalizedText{u"the link was perhaps changed on its way to the click: ",
                                    u"der Link wurde auf dem Weg zum Klick vielleicht verändert: "} +
                          what,
                      {u"if it was, it read: " + repair->link +
                           u" (a guess: confirm that this is the link meant, then explain it)",
                       u"wenn ja, lautete er: " + repair->link +
                           u" (eine Vermutung: Prüfen Sie, ob dies der gemeinte Link ist, und lassen Sie ihn dann "
                           u"erklären)"}});
  } else if (std::optional<ManglingHint> hint = TrailingPunctuationHint(link)) {
    // Reached when no repair was found, so a link does not get both warnings. This one goes to the
    // end of the list.
    e.warnings.push_back(
        {"trailing-punctuation",
         hint->message,
         {u"if so, the link is: " + hint->likelyLink, u"wenn ja, lautet der Link: " + hint->likelyLink}});
  }
  return e;
}

}  // namespace calllink
