/*
 * Renders an Explanation as plain English text in a fixed order: link, segments, route, the
 * command's section, predicted calls, result, repair and warnings. RenderText drives it and calls
 * a section function only when the matching part is set, so those functions dereference their part
 * without a check. Each helper appends to the one output string or returns a piece for it. The
 * link, its segments and the field texts pass through Plain or QuotedText on the way, so a line
 * break in them is shown as an escape. ValueText adds the type to a value and calls itself for the
 * elements of an array.
 */
#include "calllink/explanation_text.h"

#include <cstdio>

#include "base/display_text.h"
#include "base/format.h"
#include "base/text.h"
#include "crm/crm_interfaces.h"
#include "launcher/messages.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant_json.h"
#include "values/typed_values.h"

namespace calllink {
namespace {

// Widens byte by byte, so only ASCII may come in: a UTF-8 "ü" would become two wrong characters.
// Text that may hold more goes through Utf8ToUtf16.
std::u16string Ascii(std::string_view text) {
  return std::u16string(text.begin(), text.end());
}

std::u16string Number(int value) {
  return Ascii(std::to_string(value));
}

// The journal's rendering of a scalar without its quotes, for numbers and dates.
std::u16string JsonScalar(std::string text) {
  // A date arrives as "2018-05-14T09:00:00.000" with its quotes and loses them; 42.5 has none and
  // stays. The length check matters for a text of one lone quote, whose front and back are the
  // same character: size() - 2 would wrap around.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return Utf8ToUtf16(text);
}

// Without a default in the switch, a compiler can warn when Use gains a value; the empty return is
// for a value outside the enumeration.
std::u16string UseText(NewRecordItem::Use use) {
  switch (use) {
    case NewRecordItem::Use::kLine: return u"a form parameter line, not decoded again";
    case NewRecordItem::Use::kField: return u"a field";
    case NewRecordItem::Use::kDeferred: return u"applied after creation (DOCUMENT)";
    case NewRecordItem::Use::kLink: return u"a link, AddLinkEx after creation";
  }
  return {};
}

void Lines(std::u16string& out, std::u16string_view indent, std::u16string_view text) {
  // The CR LF lines of a parameter text, each shown quoted.
  std::size_t start = 0;
  // "A=1\r\nB=2" gives "A=1", then "B=2" with the remark that no line break follows. A text that
  // ends in CR LF gets no extra empty line, because start then equals the size; an empty line in
  // the middle shows as "". A lone CR or LF does not split and appears as an escape.
  while (start < text.size()) {
    std::size_t end = text.find(u"\r\n", start);
    const bool last = end == std::u16string_view::npos;
    if (last) end = text.size();
    out.append(indent).append(QuotedText(text.substr(start, end - start)));
    out.append(last ? u"   (no line break after it)\n" : u"\n");
    start = last ? end : end + 2;
  }
  if (text.empty()) out.append(indent).append(u"(empty)\n");
}

void Pairs(std::u16string& out, std::u16string_view indent, const FieldArrays& fields, bool startsNow) {
  // With no fields there are no pairs to list, so the value that stands in for the names is shown
  // itself, whatever its type.
  if (fields.Count() == 0) {
    out.append(indent).append(ValueText(fields.Names())).append(u" for names and values\n");
    return;
  }
  for (std::size_t i = 0; i < fields.Count(); ++i) {
    const std::u16string_view name = fields.NameAt(i);
    // The time is only known when the command runs, so a description replaces the value of these
    // two fields; their names match in any ASCII case.
    const bool now =
        startsNow && (EqualsIgnoringAsciiCase(name, u"START_DT") || EqualsIgnoringAsciiCase(name, u"END_DT"));
    out.append(indent).append(QuotedText(name)).append(u" = ");
    out.append(now ? u"DATE, the current local time with milliseconds (APPOINTMENT without START_DT)"
                   : ValueText(fields.ValueAt(i)));
    out.append(u"\n");
  }
}

void NewSection(std::u16string& out, const Explanation& e) {
  const NewExplanation& part = *e.newRecord;
  const NewRecordContent& content = part.content;
  out += u"\nnew record on " + Plain(e.table) + u":\n";
  out += u"  items, in the order the record takes them:\n";
  if (content.items.empty()) out += u"    (none)\n";
  for (const NewRecordItem& item : content.items) {
    out += u"    " + QuotedText(item.name) + u" = " + QuotedText(item.text) + u"   " + UseText(item.use);
    // The second text appears only where the written form differs from the item's text, so an
    // unchanged item stays short.
    if (item.written != item.text) out += u", written " + QuotedText(item.written);
    out += u"\n";
  }
  // The items end with the one whose value failed. Returning here keeps the fields and the
  // parameter text, which are not handed over, out of the output.
  if (e.error) {
    out += u"  the value of the last item fails, so nothing more is handed over (see the result below)\n";
    return;
  }
  out += part.emailForm ? u"  NewEMail receives the fields:\n" : u"  NewRecord receives the fields:\n";
  Pairs(out, u"    ", content.fields, content.startsNow);
  // The deferred fields are listed apart because they are not part of the creation call. They pass
  // false for startsNow, as the current time only concerns the fields handed over at creation.
  if (content.deferred.Count() != 0) {
    out += part.emailForm ? u"  dropped by the e-mail form:\n" : u"  then ApplyValue, one by one:\n";
    Pairs(out, u"    ", content.deferred, false);
  }
  out += u"  the form's parameter text, line by line:\n";
  Lines(out, u"    ", content.parameters);
}

void EditSection(std::u16string& out, const Explanation& e) {
  const EditExplanation& part = *e.edit;
  // With an identifier there is no search, so the statement, the three outcomes and the list
  // parameters below apply only to the filter case.
  if (part.byIdentifier) {
    out += u"\nedit opens the record with the identifier " + ValueText(part.identifier) + u" (no BringToFront)\n";
    return;
  }
  out += u"\nedit looks the record up by the filter " + QuotedText(e.parameterText) + u":\n";
  out += u"  SQL: " + Plain(part.statement) + u"\n";
  out += u"  one match: the form opens it and comes to the front\n";
  out +=
      u"  no match: \"Der Datensatz konnte nicht gefunden werden oder Sie verfügen nicht über ausreichend "
      u"Rechte.\", and the log names the filter\n";
  out += u"  several matches: the list component opens with the parameter text\n";
  Lines(out, u"    ", part.listParameters);
}

void ViewSection(std::u16string& out, const Explanation& e) {
  out += u"\nview opens the component " + QuotedText(e.table) + u" with the parameter text\n";
  Lines(out, u"    ", e.view->componentParameters);
}

void NavigatorSection(std::u16string& out, const Explanation& e) {
  const NavigatorExplanation& part = *e.navigator;
  // Here the name is that of a stored view rather than a navigator, so no condition, level or
  // message box follows.
  if (part.byIdentifier) {
    out += u"\nnav opens the stored view " + Plain(part.name) + u" directly\n";
    return;
  }
  out += u"\nnav looks for the navigator " + QuotedText(part.name) + u" (" + kUserIdPlaceholder +
         u": the logged-on user's, from the CRM):\n";
  out += u"  QXFILE WHERE " + Plain(part.condition) + u"\n";
  for (const NavigatorLevel& level : part.levels)
    out += u"  level " + Number(level.level) + u", view " + QuotedText(level.keyword) + u": QXVIEW WHERE " +
           Plain(level.condition) + u"\n";
  // Without levels the navigator's own view is the target; otherwise the levels are walked in
  // order and the last one decides.
  out += part.levels.empty() ? u"  and opens the navigator's own view\n" : u"  and opens the view of the last level\n";
  // The boxes the CRM's answers can lead to on the way.
  out += u"  no such navigator: " + QuotedText(BoxMessageWith(kNavigatorNotFoundMessage, part.name)) + u"\n";
  out += u"  several: " + QuotedText(BoxMessageWith(kNavigatorNotUniqueMessage, part.name)) + u"\n";
  for (const NavigatorLevel& level : part.levels)
    out += u"  no view on level " + Number(level.level) + u": " +
           QuotedText(BoxMessageWith(kViewNotFoundMessage, level.keyword)) + u"\n";
  out += u"  a last level several views share, or no such stored view: " + QuotedText(kViewCannotOpenMessage) + u"\n";
}

}  // namespace

std::u16string Plain(std::u16string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A valid surrogate pair is judged as one code point, since neither half alone tells whether
    // the character is invisible. The extra ++i steps over the low half; without it that half
    // would be handled again on its own. An unpaired surrogate goes on to the switch.
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      const char32_t pair = CodePointOf(c, text[i + 1]);
      if (IsInvisibleCodePoint(pair))
        out += u"<" + CodePointName(pair) + u">";
      else
        out.append(text.substr(i, 2));
      ++i;
      continue;
    }
    switch (c) {
      case u'\r': out += u"\\r"; break;
      case u'\n': out += u"\\n"; break;
      case u'\t': out += u"\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) {
          char buffer[16];
          std::snprintf(buffer, sizeof buffer, "\\u{%X}", static_cast<unsigned>(c));
          out += Ascii(buffer);
        } else if (IsInvisibleCharacter(c)) {
          // Shown, not printed: a right-to-left mark would turn the line around, a no-break space would
          // pass for a space.
          out += u"<" + CodePointName(c) + u">";
        } else {
          // A backslash is left as it is, so a typed backslash followed by r looks like an escaped
          // CR here. QuotedText doubles backslashes first, which tells the two apart.
          out += c;
        }
    }
  }
  return out;
}

std::u16string QuotedText(std::u16string_view text) {
  std::u16string out = u"\"";
  for (char16_t c : text) {
    if (c == u'"' || c == u'\\') out += u'\\';
    out += c;
  }
  // Quotes and backslashes are escaped before Plain runs, so the backslashes Plain itself writes
  // are not doubled: a CR ends up as \r, a typed backslash and r as \\r. The closing quote comes
  // last, as it must not be escaped.
  return Plain(out) + u"\"";
}

std::u16string ValueText(const Variant& value) {
  const VARIANT& v = value.Get();
  // Tested before the type, because the marker is an error value that would otherwise end in the
  // default branch as a bare scalar.
  if (value.IsMissingParameter()) return u"the missing-parameter marker (ERROR DISP_E_PARAMNOTFOUND)";
  // Only an array with data behind it is walked; a null parray falls through to the default
  // branch. Elements may be arrays again, which the recursive call renders nested.
  if (v.vt == (VT_ARRAY | VT_VARIANT) && v.parray) {
    std::u16string out = u"VARIANT[] [";
    bool first = true;
    const SafeArrayView array(v.parray);
    for (LONG i : array.Indices()) {
      if (!first) out += u", ";
      first = false;
      out += ValueText(array.GetVariant(i));
    }
    return out + u"]";
  }
  // The first two characters of the hex text are cut off to leave the bare digits, so the text
  // must have at least two.
  if (v.vt == (VT_ARRAY | VT_UI1)) return u"UI1[] " + VariantGuidToHex(value).substr(2);
  switch (v.vt) {
    case VT_EMPTY: return u"EMPTY";
    case VT_BSTR: return u"BSTR " + QuotedText(value.AsString());
    case VT_I4: return u"I4 " + Number(v.lVal);
    case VT_R8: return u"R8 " + JsonScalar(json::Number(v.dblVal));
    case VT_DATE: return u"DATE " + JsonScalar(json::Date(v.date));
    default: return JsonScalar(json::Value(v));
  }
}

std::u16string RenderText(const Explanation& e) {
  std::u16string out = u"link: " + Plain(e.link) + u"\n";
  out += u"segments:";
  for (std::size_t i = 0; i < e.segments.size(); ++i)
    out += u" [" + Number(static_cast<int>(i)) + u"] " + QuotedText(e.segments[i]);
  out += e.segments.empty() ? u" (none)\n" : u"\n";
  // Only these three routes print a route line. A link that takes none of them goes straight on to
  // the result, which gives the reason.
  if (e.route == Route::kRecord) {
    out += u"route: record command " + QuotedText(e.command) + u" on table " + QuotedText(e.table) + u", with " +
           e.form.english + u"\n";
    out += u"  (when the CRM has no form for the table: " + QuotedText(kConnectFailedMessage) + u")\n";
    out += u"parameter text (the parameter segment decoded once): " + QuotedText(e.parameterText) + u"\n";
  } else if (e.route == Route::kNavigator) {
    out += u"route: navigator command\n";
  } else if (e.route == Route::kList) {
    out += u"route: list command on table " + QuotedText(e.table) + u", with no form and no lookup\n";
    out += u"condition (the parameter segment decoded once): " + QuotedText(e.parameterText) + u"\n";
  }
  // The sections depend on which part the explanation carries, not on the route tested above.
  if (e.newRecord) NewSection(out, e);
  if (e.edit) EditSection(out, e);
  if (e.view) ViewSection(out, e);
  if (e.navigator) NavigatorSection(out, e);
  if (e.list) {
    out += u"\nlist opens the record list component " + QuotedText(kCrmRecordListComponent) +
           u" with the parameter text\n";
    Lines(out, u"    ", e.list->listParameters);
  }

  if (!e.calls.empty()) {
    out += u"\ncalls the CRM receives, with their arguments as the reference CRM's journal shows them";
    out += e.route == Route::kRecord ? u" (assuming the CRM has a form for the table):\n" : u":\n";
    for (const PredictedCall& call : e.calls) {
      out += u"  " + Ascii(call.name) + u" [";
      for (std::size_t i = 0; i < call.args.size(); ++i) {
        // The arguments are already in the journal's form, so they are joined with bare commas and
        // not quoted again: two of them read [a,b].
        if (i) out += u',';
        out += Utf8ToUtf16(call.args[i]);
      }
      out += u"]";
      if (!call.when.empty()) out += u"   " + call.when.english;
      out += u"\n";
    }
  }

  out += u"\nresult: ";
  if (e.ReachesCrm()) {
    out += u"the command reaches the CRM (exit code 0)\n";
  } else {
    // The box is dereferenced without a check: an explanation that does not reach the CRM must
    // carry one.
    out += u"the launcher shows the box " + QuotedText(*e.box) + u" (exit code 1)\n";
    out += u"  because " + Plain(e.reason.english) + u"\n";
    if (e.error) out += u"  log: ERROR - " + Plain(e.error->LogText()) + u"\n";
    if (e.policyRefusal) out += u"  log: ERROR - " + Plain(e.policyRefusal->LogText()) + u"\n";
  }
  if (e.repair) {
    out += e.repair->certain ? u"\nthis link was most likely changed on its way to the click:\n"
                             : u"\nthis link was perhaps changed on its way to the click:\n";
    for (const RepairChange& change : e.repair->changes)
      out += u"  - " + Plain(change.message.english) + (change.certain ? u"" : u" (a guess)") + u"\n";
    out += (e.repair->certain ? u"repaired link: " : u"repaired link, a guess: ") + Plain(e.repair->link) + u"\n";
    // Three outcomes. A guess that reaches the CRM prints the confirm request, a certain repair
    // that reaches it prints a verdict, and a repair that does not reach it prints its box and
    // reason, certain or not. A missing box shows as "".
    if (!e.repair->certain && e.repair->reachesCrm)
      out += u"  " + kConfirmRepairRequest.english + u"\n";
    else if (e.repair->reachesCrm)
      out += u"  verdict for it: the command reaches the CRM (explain the repaired link for the details)\n";
    else
      out += u"  verdict for it: the launcher shows the box " + QuotedText(e.repair->box.value_or(u"")) +
             u", because " + Plain(e.repair->reason.english) + u"\n";
  }
  if (!e.warnings.empty()) {
    out += u"\nwarnings:\n";
    for (const Warning& w : e.warnings)
      out += u"  - " + Plain(w.message.english) + u"\n    fix: " + Plain(w.fix.english) + u"\n";
  }
  return out;
}

}  // namespace calllink
