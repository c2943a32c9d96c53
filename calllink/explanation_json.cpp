/*
 * Renders a finished Explanation as one JSON object on a single line, building the text directly.
 * Object and Array join pieces that are already JSON, and each part of the explanation has a
 * function that returns such a piece for RenderJson to insert. Members appear in the order they
 * are added, and optional parts are left out instead of written as null. Labels and codes are the
 * same in both languages; messages, reasons and fixes follow the language asked for.
 */
#include "calllink/explanation_json.h"

#include "platform/com/variant_json.h"

namespace calllink {
namespace {

// Widens byte by byte, which is right for ASCII alone: a UTF-8 "ü" would come out as two wrong
// characters. Use it for keys, codes and call names, and json::String for text from the link.
std::string AsciiString(std::string_view text) {
  return json::String(std::u16string(text.begin(), text.end()));
}

// Members of one JSON object, in the order they are added.
class Object {
 public:
  // `json` must be a complete JSON value, since it is inserted unchecked; the key is quoted here.
  // The first member opens the brace and later ones put a comma before themselves: adding a=1 and
  // b=2 gives {"a":1,"b":2 until Done() closes it. A key added twice appears twice.
  Object& Raw(std::string_view key, std::string_view json) {
    text_ += text_.empty() ? "{" : ",";
    text_ += AsciiString(key);
    text_ += ":";
    text_ += json;
    return *this;
  }
  Object& Str(std::string_view key, std::u16string_view value) { return Raw(key, json::String(value)); }
  Object& Bool(std::string_view key, bool value) { return Raw(key, value ? "true" : "false"); }
  Object& Int(std::string_view key, int value) { return Raw(key, std::to_string(value)); }
  // Closes a copy and leaves the stored text open, so calling it does not end the object.
  std::string Done() const { return text_.empty() ? "{}" : text_ + "}"; }

 private:
  std::string text_;
};

// The bracket alone has size 1, so a greater size means that an element precedes and a comma is
// due. This relies on `render` returning a non-empty text for each element, as any JSON value is.
template <typename Range, typename Render>
std::string Array(const Range& range, Render render) {
  std::string out = "[";
  for (const auto& element : range) {
    if (out.size() > 1) out += ",";
    out += render(element);
  }
  return out + "]";
}

// These words are part of the output that scripts read. The switch has no default, so that a
// compiler can point out a use added without a word.
const char* UseName(NewRecordItem::Use use) {
  switch (use) {
    case NewRecordItem::Use::kLine: return "line";
    case NewRecordItem::Use::kField: return "field";
    case NewRecordItem::Use::kDeferred: return "deferred";
    case NewRecordItem::Use::kLink: return "link";
  }
  return "";
}

const char* RouteName(Route route) {
  switch (route) {
    case Route::kRecord: return "record";
    case Route::kNavigator: return "navigator";
    case Route::kList: return "list";
    case Route::kInvalid: break;
  }
  return "invalid";
}

std::string NewJson(const NewExplanation& part) {
  const NewRecordContent& content = part.content;
  Object fields, deferred;
  // Field values go through FieldValuesJson, so START_DT and END_DT show <now> when startsNow is
  // set; deferred values are rendered as they are.
  fields.Raw("names", json::Value(content.fields.Names().Get()))
      .Raw("values", FieldValuesJson(content.fields, content.startsNow));
  deferred.Raw("names", json::Value(content.deferred.Names().Get()))
      .Raw("values", json::Value(content.deferred.Values().Get()));
  return Object()
      .Str("form", part.emailForm ? u"e-mail" : u"record")
      .Str("parameters", content.parameters)
      .Raw("items", Array(content.items,
                          [](const NewRecordItem& item) {
                            return Object()
                                .Str("name", item.name)
                                .Raw("use", AsciiString(UseName(item.use)))
                                .Str("written", item.written)
                                .Str("text", item.text)
                                .Done();
                          }))
      .Raw("fields", fields.Done())
      .Raw("deferred", deferred.Done())
      .Bool("startsNow", content.startsNow)
      .Done();
}

// The two ways of naming a record give objects with different members: "identifier" alone, or
// "statement" with "listParameters".
std::string EditJson(const EditExplanation& part) {
  if (part.byIdentifier) return Object().Raw("identifier", json::Value(part.identifier.Get())).Done();
  return Object().Str("statement", part.statement).Str("listParameters", part.listParameters).Done();
}

// Takes the whole Explanation because the component's name is in e.table. e.view must be set.
std::string ViewJson(const Explanation& e) {
  return Object()
      .Str("component", e.table)
      .Raw("items",
           Array(e.view->items,
                 [](const auto& item) { return Object().Str("name", item.first).Str("value", item.second).Done(); }))
      .Str("parameters", e.view->componentParameters)
      .Done();
}

std::string NavigatorJson(const NavigatorExplanation& part) {
  Object out;
  out.Str("name", part.name).Bool("identifier", part.byIdentifier);
  // An identifier leads straight to the stored view, so condition and levels have no meaning there
  // and are left out.
  if (!part.byIdentifier) {
    out.Str("condition", part.condition).Raw("levels", Array(part.levels, [](const NavigatorLevel& level) {
                                               return Object()
                                                   .Int("level", level.level)
                                                   .Str("keyword", level.keyword)
                                                   .Str("condition", level.condition)
                                                   .Done();
                                             }));
  }
  return out.Done();
}

std::string CallJson(const PredictedCall& call, Language language) {
  Object out;
  // The arguments are JSON values already and pass through unchanged; quoting them again would
  // turn objects into strings.
  out.Raw("call", AsciiString(call.name)).Raw("args", Array(call.args, [](const std::string& arg) { return arg; }));
  if (!call.when.empty()) out.Str("when", call.when.In(language));
  return out.Done();
}

}  // namespace

std::string RenderJson(const Explanation& e, Language language) {
  Object out;
  out.Str("link", e.link)
      .Raw("segments", Array(e.segments, [](const std::u16string& s) { return json::String(s); }))
      .Raw("route", AsciiString(RouteName(e.route)));
  // kInvalid covers links refused by policy or for too few segments, and these carry no "command".
  // An unknown command word has the route "record", so it is shown.
  if (e.route != Route::kInvalid) out.Str("command", e.command);
  if (e.route == Route::kRecord)
    out.Str("table", e.table).Str("parameterText", e.parameterText).Str("form", e.form.In(language));
  if (e.route == Route::kList) out.Str("table", e.table).Str("parameterText", e.parameterText);
  if (e.newRecord) out.Raw("new", NewJson(*e.newRecord));
  if (e.edit) out.Raw("edit", EditJson(*e.edit));
  if (e.view) out.Raw("view", ViewJson(e));
  if (e.navigator) out.Raw("nav", NavigatorJson(*e.navigator));
  if (e.list) out.Raw("list", Object().Str("listParameters", e.list->listParameters).Done());
  out.Raw("calls", Array(e.calls, [language](const PredictedCall& call) { return CallJson(call, language); }))
      .Bool("reachesCrm", e.ReachesCrm());
  // Refuse sets box and reason together, so they are written together. The box keeps the
  // launcher's own wording in either language.
  if (e.box) out.Str("box", *e.box).Str("reason", e.reason.In(language));
  if (e.error)
    out.Raw("error", Object()
                         .Str("class", e.error->className)
                         .Str("message", e.error->message)
                         .Str("log", e.error->LogText())
                         .Done());
  if (e.policyRefusal)
    out.Raw("policy", Object()
                          .Str("rule", e.policyRefusal->rule)
                          .Str("detail", e.policyRefusal->detail)
                          .Str("log", e.policyRefusal->LogText())
                          .Done());
  if (e.repair) {
    Object repair;
    repair.Str("link", e.repair->link)
        .Bool("certain", e.repair->certain)
        .Raw("changes", Array(e.repair->changes, [language](const RepairChange& change) {
               return Object()
                   .Raw("code", AsciiString(change.code))
                   .Str("message", change.message.In(language))
                   .Bool("certain", change.certain)
                   .Done();
             }));
    // A guess is never called good: it is offered to be confirmed.
    if (e.repair->certain || !e.repair->reachesCrm) repair.Bool("reachesCrm", e.repair->reachesCrm);
    // For a guess, "reachesCrm" appears just when it is false. A guess that would reach the CRM
    // has "confirm" and no "reachesCrm", so a script must not take the missing key for false.
    if (!e.repair->certain) repair.Str("confirm", kConfirmRepairRequest.In(language));
    if (e.repair->box) repair.Str("box", *e.repair->box).Str("reason", e.repair->reason.In(language));
    out.Raw("repair", repair.Done());
  }
  // Written even when empty, as "warnings":[]. The changesText flag is not part of the output.
  out.Raw("warnings", Array(e.warnings, [language](const Warning& w) {
            return Object()
                .Raw("code", AsciiString(w.code))
                .Str("message", w.message.In(language))
                .Str("fix", w.fix.In(language))
                .Done();
          }));
  return out.Done();
}

}  // namespace calllink
