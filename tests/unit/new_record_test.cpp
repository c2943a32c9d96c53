/*
 * Pins down how the parameter part of a link becomes the content of a new record.
 * BuildNewRecordContent and FillNewRecordContent take a table name and the decoded parameter text
 * and yield parameter lines, immediate fields, deferred values and a list of the items taken. The
 * helpers flatten those parts into short strings, so a table row can state a whole result and a
 * failure prints it readably. Further tests cover what must survive a move of the content,
 * appointments that start at the current time, and what is left after a value was refused.
 */
#include "launcher/new_record.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/date_time.h"
#include "base/error.h"
#include "base/text.h"
#include "platform/clock.h"
#include "platform/com/variant_json.h"

namespace {

// Gives the use a word for the expected strings. The switch has no default, so a compiler that
// warns about unhandled enumerators can point here when a use is added; until then its items print
// as "?".
const char* UseWord(NewRecordItem::Use use) {
  switch (use) {
    case NewRecordItem::Use::kLine: return "line";
    case NewRecordItem::Use::kField: return "field";
    case NewRecordItem::Use::kDeferred: return "deferred";
    case NewRecordItem::Use::kLink: return "link";
  }
  return "?";
}

// "use name=written", with " -> taken" when the value taken differs from the one written.
std::string ItemsText(const std::vector<NewRecordItem>& items) {
  std::string text;
  for (const NewRecordItem& item : items) {
    if (!text.empty()) text += " | ";
    text += std::string(UseWord(item.use)) + " " + Utf16ToUtf8(item.name) + "=" + Utf16ToUtf8(item.written);
    // The arrow appears only where decoding changed something: A=%41 prints "A=%41 -> A", while
    // A=1 prints just "A=1". A row without an arrow therefore also asserts that the text taken
    // equals the text written.
    if (item.text != item.written) text += " -> " + Utf16ToUtf8(item.text);
  }
  return text;
}

// "name=<value as JSON>" per field, space-separated; without fields the one value both arrays are. The
// automation arrays must hold the same pairs.
std::string FieldsText(const FieldArrays& fields) {
  // Both arrays are rendered before the count is looked at, because the form without fields is
  // checked through them as well.
  const std::string names = json::Value(fields.Names().Get());
  const std::string values = json::Value(fields.Values().Get());
  // Without pairs there is no array to compare, only a single marker value that must be the same
  // on both sides. Returning it lets a row tell kMissing from kEmpty.
  if (fields.Count() == 0) {
    EXPECT_EQ(names, values);
    return names;
  }
  std::string text, nameArray, valueArray;
  for (std::size_t i = 0; i < fields.Count(); ++i) {
    // One pass builds the text to return and the two expected array bodies, so the accessors
    // NameAt and ValueAt are held against Names and Values index by index. A swapped or dropped
    // element in one of the arrays fails here, even if the row's own expectation matches.
    const std::string value = json::Value(fields.ValueAt(i).Get());
    text += (i ? " " : "") + Utf16ToUtf8(fields.NameAt(i)) + "=" + value;
    // The name takes the same way through Variant and json::Value as the array elements, so type
    // tag and escaping agree without being spelled out.
    nameArray += (i ? "," : "") + json::Value(Variant::FromString(fields.NameAt(i)).Get());
    valueArray += (i ? "," : "") + value;
  }
  EXPECT_EQ(names, "{\"vt\":\"VARIANT[]\",\"v\":[" + nameArray + "]}");
  EXPECT_EQ(values, "{\"vt\":\"VARIANT[]\",\"v\":[" + valueArray + "]}");
  return text;
}

// The JSON form of a string value. The text is inserted without escaping, so a caller passes it
// already escaped: a line break is written "a\\r\\nb", which puts the characters \r\n into the
// expected JSON.
std::string Text(const std::string& text) {
  return "{\"vt\":\"BSTR\",\"v\":\"" + text + "\"}";
}

// The two markers for "no fields" differ by cause. kMissing is expected for the fields when the
// link had no items at all, kEmpty when it had items but none became a field. For the deferred
// values the rows expect kEmpty in both situations.
constexpr char kEmpty[] = R"({"vt":"EMPTY"})";
constexpr char kMissing[] = R"({"vt":"ERROR","v":"DISP_E_PARAMNOTFOUND"})";

// The parameter text as the command gets it: the link's parameter segment, decoded once.
TEST(NewRecordContent, SortsTheItemsIntoLinesFieldsAndDeferredValues) {
  struct Case {
    const char* title;
    std::u16string table;
    std::u16string parameterText;
    std::u16string lines;  // after the table's own "|F|=TABLENAME" and table lines
    // Expected FieldsText of the immediate fields: pairs in order, or one of the two markers.
    std::string fields;
    std::string deferred;
    // Expected ItemsText. The order is not always the link's: template and workflow lines come
    // first, in that order, and the remaining items follow as written. A repeated name stays
    // listed each time, although it makes only one field.
    std::string items;
  };
  // Two rows traced: "A=1&B=2&a=3" gives the fields A=3 and B=2, since the third item overwrites
  // the first one's value but not its spelling or place, while the items still list all three.
  // "ITDWORKFLOWGUID=0x0B&TemplateGUID=0x0A&A=1" gives two line pairs, template first, and the
  // single field A; as there were items, a link with only the template leaves kEmpty instead of
  // kMissing.
  const Case cases[] = {
      {"no items: both arrays are the missing-parameter marker", u"ADDRESS", u"", u"", kMissing, kEmpty, ""},
      {"fields in order, names as written", u"ADDRESS", u"NAME=Arndt&city=Hamburg", u"",
       "NAME=" + Text("Arndt") + " city=" + Text("Hamburg"), kEmpty, "field NAME=Arndt | field city=Hamburg"},
      {"the e-mail form gets its mode line", u"EMAILSTORE", u"Link=a,b&SUBJECT=Hi", u"|F|=Mode\r\nEMailModeSendNew\r\n",
       "SUBJECT=" + Text("Hi"), R"(AddLinkEx={"vt":"VARIANT[]","v":[{"vt":"BSTR","v":"a"},{"vt":"BSTR","v":"b"}]})",
       "link Link=a,b | field SUBJECT=Hi"},
      {"the mode line whatever the table's case", u"emailStore", u"SUBJECT=Hi", u"|F|=Mode\r\nEMailModeSendNew\r\n",
       "SUBJECT=" + Text("Hi"), kEmpty, "field SUBJECT=Hi"},

      // Template and workflow.
      {"a template alone: a line, and no marker since there was an item", u"ADDRESS", u"TemplateGUID=0x0A",
       u"|F|=TEMPLATEGUID\r\n0x0A\r\n", kEmpty, kEmpty, "line TemplateGUID=0x0A"},
      {"template before workflow, whatever their order", u"ADDRESS", u"ITDWORKFLOWGUID=0x0B&TemplateGUID=0x0A&A=1",
       u"|F|=TEMPLATEGUID\r\n0x0A\r\n|F|=ITDWORKFLOWGUID\r\n0x0B\r\n", "A=" + Text("1"), kEmpty,
       "line TemplateGUID=0x0A | line ITDWORKFLOWGUID=0x0B | field A=1"},
      {"names found ignoring case; only the first makes the line", u"ADDRESS",
       u"templateguid=0x0A&TEMPLATEGUID=0x0B&itdWorkflowGuid=0x0C",
       u"|F|=TEMPLATEGUID\r\n0x0A\r\n|F|=ITDWORKFLOWGUID\r\n0x0C\r\n", "TEMPLATEGUID=" + Text("0x0B"), kEmpty,
       "line templateguid=0x0A | line itdWorkflowGuid=0x0C | field TEMPLATEGUID=0x0B"},
      {"template and workflow values are not decoded a second time", u"ADDRESS",
       u"TemplateGUID=0x%41&ITDWORKFLOWGUID=%2541&A=%41",
       u"|F|=TEMPLATEGUID\r\n0x%41\r\n|F|=ITDWORKFLOWGUID\r\n%2541\r\n", "A=" + Text("A"), kEmpty,
       "line TemplateGUID=0x%41 | line ITDWORKFLOWGUID=%2541 | field A=%41 -> A"},
      {"an empty template stays an item and becomes a field", u"ADDRESS", u"TemplateGUID=&ITDWORKFLOWGUID=&A=1", u"",
       "TemplateGUID=" + Text("") + " ITDWORKFLOWGUID=" + Text("") + " A=" + Text("1"), kEmpty,
       "field TemplateGUID= | field ITDWORKFLOWGUID= | field A=1"},

      // Names, duplicates, empty values.
      {"a repeated name keeps its first place and spelling, and its last value", u"ADDRESS", u"A=1&B=2&a=3", u"",
       "A=" + Text("3") + " B=" + Text("2"), kEmpty, "field A=1 | field B=2 | field a=3"},
      {"names are not decoded a second time, values are", u"ADDRESS", u"N%41ME=M%C3%BCller", u"",
       "N%41ME=" + Text("M\xC3\xBCller"), kEmpty, "field N%41ME=M%C3%BCller -> M\xC3\xBCller"},
      {"a character the first decoding made survives the second", u"ADDRESS", u"NAME=M\u00FCller&X=%FC", u"",
       "NAME=" + Text("M\xC3\xBCller") + " X=" + Text("\xEF\xBF\xBD"), kEmpty,
       "field NAME=M\xC3\xBCller | field X=%FC -> \xEF\xBF\xBD"},
      {"line breaks in a field's value are kept", u"ADDRESS", u"NOTE=a%0D%0Ab", u"", "NOTE=" + Text("a\\r\\nb"), kEmpty,
       "field NOTE=a%0D%0Ab -> a\r\nb"},
      {"a trailing & and an empty value", u"ADDRESS", u"A=1&", u"", "A=" + Text("1") + " =" + Text(""), kEmpty,
       "field A=1 | field ="},
      {"a bare word is an empty name with an empty value", u"ADDRESS", u"word&B=", u"",
       "=" + Text("") + " B=" + Text(""), kEmpty, "field = | field B="},
      {"further = belong to the value", u"ADDRESS", u"A=b=c", u"", "A=" + Text("b=c"), kEmpty, "field A=b=c"},
      {"a quoted item keeps its &", u"ADDRESS", u"\"A=x&y\"&B=2", u"", "A=" + Text("x&y") + " B=" + Text("2"), kEmpty,
       "field A=x&y | field B=2"},
      {"a NUL ends the list", std::u16string(u"ADDRESS"), std::u16string(u"A=1\0B=2", 7), u"", "A=" + Text("1"), kEmpty,
       "field A=1"},

      // Typed values.
      {"typed values", u"ADDRESS",
       u"N=int(42)&H=INT($2A)&F=float(1.5)&D=datetime(2018-05-14T13:27:41.123)&DAY=date(2018-05-14)&G=guid(0x0A1B)",
       u"",
       R"(N={"vt":"I4","v":42} H={"vt":"I4","v":42} F={"vt":"R8","v":1.5} )"
       R"(D={"vt":"DATE","v":"2018-05-14T13:27:41.123"} DAY={"vt":"DATE","v":"2018-05-14T00:00:00.000"} )"
       R"(G={"vt":"UI1[]","v":"0A1B"})",
       kEmpty,
       "field N=int(42) | field H=INT($2A) | field F=float(1.5) | field D=datetime(2018-05-14T13:27:41.123) | "
       "field DAY=date(2018-05-14) | field G=guid(0x0A1B)"},
      {"a typed value read after the second decoding", u"ADDRESS", u"D=datetime(2018-05-14T13%3A27%3A41)", u"",
       R"(D={"vt":"DATE","v":"2018-05-14T13:27:41.000"})", kEmpty,
       "field D=datetime(2018-05-14T13%3A27%3A41) -> datetime(2018-05-14T13:27:41)"},
      {"unknown type words and bare parentheses stay texts", u"ADDRESS", u"A=hello(world)&B=(5)&C=int", u"",
       "A=" + Text("hello(world)") + " B=" + Text("(5)") + " C=" + Text("int"), kEmpty,
       "field A=hello(world) | field B=(5) | field C=int"},

      // Links and documents: values applied after creation.
      {"of several links the last one counts", u"ADDRESS", u"Link=x&LINK=y", u"", kEmpty,
       R"(AddLinkEx={"vt":"VARIANT[]","v":[{"vt":"BSTR","v":"y"}]})", "link Link=x | link LINK=y"},
      {"a link list keeps empty pieces", u"ADDRESS", u"link=a,,b&A=1", u"", "A=" + Text("1"),
       R"(AddLinkEx={"vt":"VARIANT[]","v":[{"vt":"BSTR","v":"a"},{"vt":"BSTR","v":""},{"vt":"BSTR","v":"b"}]})",
       "link link=a,,b | field A=1"},
      {"a document takes its values after creation", u"DOCUMENT", u"KEYWORD=Offer&N=int(1)&Link=z", u"", kEmpty,
       R"(KEYWORD={"vt":"BSTR","v":"Offer"} N={"vt":"I4","v":1} )"
       R"(AddLinkEx={"vt":"VARIANT[]","v":[{"vt":"BSTR","v":"z"}]})",
       "deferred KEYWORD=Offer | deferred N=int(1) | link Link=z"},
      {"a document whatever the table's case, its template still a line", u"document", u"TemplateGUID=0x0A&K=v",
       u"|F|=TEMPLATEGUID\r\n0x0A\r\n", kEmpty, "K=" + Text("v"), "line TemplateGUID=0x0A | deferred K=v"},
      {"a document without items gets the marker", u"DOCUMENT", u"", u"", kMissing, kEmpty, ""},

      // An appointment with a start keeps it, and its end.
      {"an appointment's own start", u"APPOINTMENT", u"START_DT=datetime(2018-05-14T09:00:00)&END_DT=date(2018-05-15)",
       u"",
       R"(START_DT={"vt":"DATE","v":"2018-05-14T09:00:00.000"} END_DT={"vt":"DATE","v":"2018-05-15T00:00:00.000"})",
       kEmpty, "field START_DT=datetime(2018-05-14T09:00:00) | field END_DT=date(2018-05-15)"},
      {"a start found ignoring case, even as a text", u"appointment", u"start_dt=morgen", u"",
       "start_dt=" + Text("morgen"), kEmpty, "field start_dt=morgen"},
      {"an empty start is a start too: only a missing one is not", u"APPOINTMENT", u"START_DT=", u"",
       "START_DT=" + Text(""), kEmpty, "field START_DT="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const NewRecordContent content = BuildNewRecordContent(c.table, c.parameterText);
    // The table name is expected exactly as passed in, so "emailStore" keeps its case even though
    // it is recognised as the e-mail table. The strings are compared as UTF-8 to make a mismatch
    // readable.
    EXPECT_EQ(Utf16ToUtf8(content.parameters), Utf16ToUtf8(u"|F|=TABLENAME\r\n" + c.table + u"\r\n" + c.lines));
    EXPECT_EQ(FieldsText(content.fields), c.fields);
    EXPECT_EQ(FieldsText(content.deferred), c.deferred);
    EXPECT_EQ(ItemsText(content.items), c.items);
    // Holds for the appointment rows too, because each of them carries a START_DT, be it a plain
    // text or empty.
    EXPECT_FALSE(content.startsNow);
  }
}

// The items are views into the content's own block: moving the content, even one with texts short
// enough to sit inside a string object, must not leave them pointing at what is gone.
TEST(NewRecordContent, ItsItemsStayValidWhenTheContentMoves) {
  std::vector<NewRecordContent> contents;
  // Chosen to cover both kinds of text: A=%41 needs a decoded copy beside the written form, and
  // the template value is taken undecoded. All of it is short, the case where moving a string
  // object would move its characters to another address.
  contents.push_back(BuildNewRecordContent(u"ADDRESS", u"A=%41&TemplateGUID=0x0A"));
  contents.push_back(BuildNewRecordContent(u"ADDRESS", u"B=2"));
  contents.reserve(64);  // moves both
  EXPECT_EQ(ItemsText(contents[0].items), "line TemplateGUID=0x0A | field A=%41 -> A");
  EXPECT_EQ(ItemsText(contents[1].items), "field B=2");
  // Moves once more, out of the vector, and then destroys the source. Views that still pointed
  // into contents[0] would now refer to a dead object, which the last comparison can expose, above
  // all under a memory checker.
  NewRecordContent moved = std::move(contents[0]);
  contents.clear();
  EXPECT_EQ(ItemsText(moved.items), "line TemplateGUID=0x0A | field A=%41 -> A");
}

// An appointment without a start begins now: START_DT and END_DT are the clock's, a given end is
// overwritten, and the marker of an empty link gives way to the two fields.
TEST(NewRecordContent, AnAppointmentWithoutStartBeginsNow) {
  struct Case {
    std::u16string table;
    std::u16string parameterText;
    std::string names;  // the fields' names in order; each of START_DT and END_DT holds the time of the call
    // The fields apart from START_DT and END_DT, with their values; those two are left out because
    // their time is known only during the run.
    std::string otherFields;
  };
  // The third row shows the overwriting: the given "end_dt" keeps its spelling and first place,
  // START_DT is appended behind it, and the year 2000 value must be gone or the check against the
  // earlier clock reading fails. In the last row the template becomes a line, so only the two
  // times remain as fields.
  const Case cases[] = {
      {u"APPOINTMENT", u"", "START_DT END_DT", ""},
      {u"Appointment", u"KEYWORD=Termin", "KEYWORD START_DT END_DT", "KEYWORD=" + Text("Termin")},
      {u"APPOINTMENT", u"end_dt=datetime(2000-01-01T00:00:00)", "end_dt START_DT", ""},
      {u"APPOINTMENT", u"TemplateGUID=0x0A", "START_DT END_DT", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.table + u"?" + c.parameterText));
    // The exact time used inside the call cannot be predicted, so it is enclosed between two
    // readings of the same local clock. Both bounds are inclusive, since the three readings may
    // fall on the same tick.
    const DATE before = *EncodeDateTime(platform::LocalNow());
    const NewRecordContent content = BuildNewRecordContent(c.table, c.parameterText);
    const DATE after = *EncodeDateTime(platform::LocalNow());
    EXPECT_TRUE(content.startsNow);
    std::string names, others;
    for (std::size_t i = 0; i < content.fields.Count(); ++i) {
      const std::u16string_view name = content.fields.NameAt(i);
      const Variant& value = content.fields.ValueAt(i);
      names += (i ? " " : "") + Utf16ToUtf8(name);
      // The comparison ignores case because a given end keeps the spelling from the link, such as
      // "end_dt".
      if (EqualsIgnoringAsciiCase(name, u"START_DT") || EqualsIgnoringAsciiCase(name, u"END_DT")) {
        // A fatal check, since the date member of the variant may be read only when the type is
        // VT_DATE.
        ASSERT_EQ(value.Type(), VT_DATE) << Utf16ToUtf8(name);
        EXPECT_GE(value.Get().date, before) << Utf16ToUtf8(name);
        EXPECT_LE(value.Get().date, after) << Utf16ToUtf8(name);
      } else {
        others += (others.empty() ? "" : " ") + Utf16ToUtf8(name) + "=" + json::Value(value.Get());
      }
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(others, c.otherFields);
    FieldsText(content.fields);  // the arrays agree with the pairs
  }
}

// A value that cannot be taken is an error; what was taken before it, the failing item last, stays
// readable. A template or workflow value with a line break would add lines of its own: refused.
TEST(NewRecordContent, AValueThatCannotBeTakenIsAnError) {
  struct Case {
    std::u16string table;
    std::u16string parameterText;
    std::u16string className;
    std::u16string message;
    // ItemsText of what the content holds after the throw. For a failed conversion the failing
    // item is the last one; a refused template or workflow value is not listed itself.
    std::string itemsTaken;
  };
  // In "A=1&N=int(x)&B=2" the conversion stops at N, so A and N are listed and B is never reached.
  // In the second row the template line stays and the workflow value is refused; the message names
  // ITDWORKFLOWGUID in capitals although the link wrote it in lower case.
  const Case cases[] = {
      {u"ADDRESS", u"TemplateGUID=0x0A\r\n|F|=TABLENAME\r\nUSERS", u"ELinkError",
       u"Der Wert von TemplateGUID enthält einen Zeilenumbruch: \"0x0A\r\n|F|=TABLENAME\r\nUSERS\"", ""},
      {u"ADDRESS", u"TemplateGUID=0x0A&itdworkflowguid=a\nb", u"ELinkError",
       u"Der Wert von ITDWORKFLOWGUID enthält einen Zeilenumbruch: \"a\nb\"", "line TemplateGUID=0x0A"},
      {u"ADDRESS", u"ITDWORKFLOWGUID=a\rb", u"ELinkError",
       u"Der Wert von ITDWORKFLOWGUID enthält einen Zeilenumbruch: \"a\rb\"", ""},
      {u"ADDRESS", u"A=1&N=int(x)&B=2", u"EConvertError", u"'x' ist kein gültiger Integerwert",
       "field A=1 | field N=int(x)"},
      {u"DOCUMENT", u"N=int()", u"EConvertError", u"'' ist kein gültiger Integerwert", "deferred N=int()"},
      {u"ADDRESS", u"D=date(2018-02-30)", u"EConvertError", u"StrToDateISO - no correct time-format : \"2018-02-30\"",
       "field D=date(2018-02-30)"},
      {u"ADDRESS", u"G=guid(0x0A0)", u"EVariantError",
       u"Fehler bei der Variant-Konvertierung: Ungerade Anzahl Zeichen.", "field G=guid(0x0A0)"},
      {u"APPOINTMENT", u"START_DT=guid(0x0G)", u"EVariantError", u"Text is no hex string", "field START_DT=guid(0x0G)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.table + u"?" + c.parameterText));
    // Declared outside the try block so that it outlives the exception and its items can be
    // examined afterwards.
    NewRecordContent content;
    try {
      // The filling form is used here because it writes into the caller's object. The building
      // form returns its result, so nothing of it would be left after a throw.
      FillNewRecordContent(c.table, c.parameterText, content);
      // Reached only when no exception came. It records a failure without leaving the loop, so the
      // other rows still run.
      ADD_FAILURE() << "taken";
    } catch (const Error& error) {
      EXPECT_EQ(Utf16ToUtf8(error.ClassName()), Utf16ToUtf8(c.className));
      EXPECT_EQ(Utf16ToUtf8(error.Message()), Utf16ToUtf8(c.message));
    }
    EXPECT_EQ(ItemsText(content.items), c.itemsTaken);
    // The building form must let the same error through instead of returning a partly filled
    // content.
    EXPECT_THROW(BuildNewRecordContent(c.table, c.parameterText), Error);
  }
}

}  // namespace
