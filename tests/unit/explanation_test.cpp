/*
 * Checks what Explain predicts for a link without a CRM running: the route, the calls with their
 * arguments, and the message box, error or policy refusal that ends it. Most tests are tables of
 * links whose Explanation is compared field by field. FindCall and Args pick single calls out of
 * the prediction, and Args turns them into JSON text that can be compared as one string. The last
 * test builds random links and checks that each gets an answer that both renderers can write.
 */
#include "calllink/explanation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/text.h"
#include "calllink/explanation_json.h"
#include "calllink/explanation_text.h"
#include "platform/com/variant_json.h"

namespace {

using namespace calllink;

// Gives UTF-8, so that results compare with plain string literals and links are readable in
// failure messages.
std::string U8(std::u16string_view text) {
  return Utf16ToUtf8(text);
}

// Keeps the order of the predicted calls, so a comparison with a list checks their sequence as
// well.
std::vector<std::string> CallNames(const Explanation& e) {
  std::vector<std::string> names;
  for (const PredictedCall& call : e.calls) names.push_back(call.name);
  return names;
}

// Returns the call with this name that has nth others of the same name before it, counting from
// zero. The pointer leads into e.calls, so the Explanation must outlive its use; tests that
// dereference the result keep theirs in a local variable.
const PredictedCall* FindCall(const Explanation& e, std::string_view name, int nth = 0) {
  // nth is lowered only when the name matches, because && stops before it otherwise. With nth 1,
  // the first match compares 1 with 0 and leaves 0, and the second match is returned.
  for (const PredictedCall& call : e.calls)
    if (call.name == name && nth-- == 0) return &call;
  return nullptr;
}

std::string Args(const Explanation& e, std::string_view name, int nth = 0) {
  const PredictedCall* call = FindCall(e, name, nth);
  // A missing call becomes a text of its own, so the comparison fails with the name of the call
  // instead of dereferencing null.
  if (!call) return "(no call " + std::string(name) + ")";
  std::string out = "[";
  // The arguments are JSON text already and need only commas between them.
  for (std::size_t i = 0; i < call->args.size(); ++i) out += (i ? "," : "") + call->args[i];
  return out + "]";
}

// A box without an error class is a refusal made without an exception, such as too few segments:
// x:/edit/ADDRESS splits into three, and four are needed. The table name A-B fails with a
// condition, whose lookup puts the table into the query text, but passes with an identifier and in
// a list, which does no lookup. An odd digit count or a non-hexadecimal digit fails as
// EVariantError in edit, while a bad view identifier in nav gets the box about the view and no
// error.
TEST(Explain, RoutesAndAnswersLikeTheLauncher) {
  const struct {
    std::u16string link;
    Route route;
    const char16_t* box;  // null: reaches the CRM
    const char16_t* errorClass;
  } cases[] = {
      {u"", Route::kInvalid, u"Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!", nullptr},
      {u"x:/edit/ADDRESS", Route::kInvalid, u"Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!",
       nullptr},
      {u"x://edit/ADDRESS", Route::kRecord, nullptr, nullptr},
      {u"x://NAV/Kunden", Route::kNavigator, nullptr, nullptr},
      {u"x://open/ADDRESS/0x0A0B", Route::kRecord,
       u"Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!", nullptr},
      {u"x://edit/EMAILSTORE/0x0A", Route::kRecord,
       u"Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!", nullptr},
      {u"x://edit/ADDRESS/0x0A0", Route::kRecord, u"Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!",
       u"EVariantError"},
      {u"x://edit/ADDRESS/0x0G", Route::kRecord, u"Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!",
       u"EVariantError"},
      {u"x://edit/A-B/NAME='x'", Route::kRecord, u"Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!",
       u"ELinkError"},
      {u"x://edit/A-B/0x0A", Route::kRecord, nullptr, nullptr},
      {u"x://new/ADDRESS?EMPLOYEES=int(42 )", Route::kRecord,
       u"Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!", u"EConvertError"},
      {u"x://new/ADDRESS?B=date(2018-02-30)", Route::kRecord,
       u"Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!", u"EConvertError"},
      {u"x://new/ADDRESS?G=guid(0x0A0)", Route::kRecord,
       u"Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!", u"EVariantError"},
      {u"x://view/pKvoxCalendar.KvoxCalendarView/A=1", Route::kRecord, nullptr, nullptr},
      {u"x://nav/0x0A%200B", Route::kNavigator, u"Die Ansicht konnte nicht geöffnet werden.", nullptr},
      {u"x://nav/0xZZ", Route::kNavigator, u"Die Ansicht konnte nicht geöffnet werden.", nullptr},
      {u"x://nav/0x0A0B/Region", Route::kNavigator, nullptr, nullptr},
      // A NUL would cut what the CRM runs short of what is logged and shown: the link is invalid.
      {u"x://edit/ADDRESS/NAME='M%C3%BCller'%00%20OR%201=1", Route::kRecord,
       u"Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!", u"ELinkError"},
      {u"x://edit/ADDRESS/0x0A%000B", Route::kRecord,
       u"Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!", u"ELinkError"},
      {u"x://nav/Sales%00x", Route::kNavigator, u"Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!",
       u"ELinkError"},
      {u"x://nav/Sales/Region/North%00", Route::kNavigator,
       u"Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!", u"ELinkError"},
      {u"x://nav/0x0A0B/Region%00", Route::kNavigator, nullptr, nullptr},  // nothing after an identifier is read
      {u"x://new/ADDRESS?A=1%00&B=2", Route::kRecord, nullptr, nullptr},   // ends the parameter list
      // list: no form, no lookup; a NUL in the condition is invalid as in edit's.
      {u"x://list/ADDRESS/CITY='Kiel'", Route::kList, nullptr, nullptr},
      {u"x://LIST/EMAILSTORE/0x0A0", Route::kList, nullptr, nullptr},
      {u"x://list/A-B", Route::kList, nullptr, nullptr},
      {u"x://list/ADDRESS/1=1%00", Route::kList, u"Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!",
       u"ELinkError"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.link));
    const Explanation e = Explain(c.link);
    EXPECT_EQ(e.route, c.route);
    // Reaching the CRM and showing a box exclude each other, so the box column decides both
    // expectations.
    EXPECT_EQ(e.ReachesCrm(), c.box == nullptr);
    if (c.box) {
      // value_or turns a missing box into a mismatch, where dereferencing an empty optional would
      // be undefined.
      EXPECT_EQ(e.box.value_or(u""), c.box);
      EXPECT_FALSE(e.reason.empty());
    }
    // Presence is checked on its own, so an unexpected error fails too, even in rows that name no
    // class.
    EXPECT_EQ(e.error.has_value(), c.errorClass != nullptr);
    if (c.errorClass && e.error) {
      EXPECT_EQ(e.error->className, c.errorClass);
    }
  }
}

// The message says which part of the link holds the NUL. In nav the first name is the navigator
// and levels count from the one after it: in Sales/Region/%00North, Region is level 1 and the name
// with the NUL is level 2. A list takes 0x0A as a condition, so its message differs from the one
// edit gives for the same text.
TEST(Explain, NamesWhereANulStands) {
  const struct {
    std::u16string link;
    std::u16string where;
  } cases[] = {
      {u"x://edit/ADDRESS/NAME='a'%00", u"in der Bedingung"},
      {u"x://edit/ADDRESS/0x0A%00", u"im Datensatz-Identifier"},
      {u"x://nav/%00", u"im Schlüsselwort des Navigators"},
      {u"x://nav/Sales/Region/%00North", u"im Schlüsselwort der Ansicht auf Ebene 2"},
      {u"x://list/ADDRESS/0x0A%00", u"in der Bedingung"},
  };
  for (const auto& c : cases) {
    const Explanation e = Explain(c.link);
    // ASSERT leaves the test here, as the next line dereferences the error.
    ASSERT_TRUE(e.error) << U8(c.link);
    EXPECT_EQ(e.error->message, u"Der Aufruf-Link enthält ein NUL-Zeichen (%00) " + c.where +
                                    u"; das CRM würde den Text dort abschneiden.");
  }
}

// A refusal by policy has its own box text and names the rule that refused, and no calls are
// predicted. The same policy object is loosened step by step, so the order of the blocks matters.
TEST(Explain, JudgesTheLinkByThePolicyItIsGiven) {
  LinkPolicy policy;
  policy.identifiersOnly = true;
  // With a list of allowed components set, components outside it are refused. The record list is
  // not in it, which the later checks on this policy rely on.
  policy.allowedComponents = {u"pKvoxCalendar.KvoxCalendarView"};
  const Explanation refused = Explain(u"x://edit/ADDRESS/NAME='Kurz'", policy);
  EXPECT_FALSE(refused.ReachesCrm());
  EXPECT_EQ(refused.box.value_or(u""),
            u"Ihr Administrator hat diesen Aufruf-Link nicht freigegeben. Bitte wenden Sie sich an Ihren "
            u"Administrator.");
  ASSERT_TRUE(refused.policyRefusal);
  EXPECT_EQ(refused.policyRefusal->rule, u"EditConditions");
  EXPECT_TRUE(refused.calls.empty());

  // A condition may still be allowed, but not the record list it opens when several records match.
  policy.identifiersOnly = false;
  // The link still reaches the CRM, because the lookup and the single-record case stay allowed.
  // Only the branch for several matches is dropped, which shows as a warning and as the absence of
  // CreateComponent.
  const Explanation listRefused = Explain(u"x://edit/ADDRESS/CITY='Kiel'", policy);
  EXPECT_TRUE(listRefused.ReachesCrm());
  ASSERT_FALSE(listRefused.warnings.empty());
  EXPECT_EQ(listRefused.warnings.front().code, "policy-refuses-record-list");
  for (const PredictedCall& call : listRefused.calls) EXPECT_NE(call.name, "ICrmApplication.CreateComponent");

  // Under the default policy this warning must not appear. The loop binds to a member of the
  // temporary Explanation, which keeps the whole object alive until the loop ends.
  for (const Warning& warning : Explain(u"x://edit/ADDRESS/CITY='Kiel'").warnings)
    EXPECT_NE(warning.code, "policy-refuses-record-list");

  // A list always opens the record list, and always by a condition.
  LinkPolicy listPolicy;
  listPolicy.allowedComponents = {u"pKvoxCalendar.KvoxCalendarView"};
  // The same component rule that only warns for edit refuses a list outright, since without the
  // record list nothing is left to do.
  const Explanation noList = Explain(u"x://list/ADDRESS/CITY='Kiel'", listPolicy);
  ASSERT_TRUE(noList.policyRefusal);
  EXPECT_EQ(noList.policyRefusal->rule, u"AllowedComponents");
  EXPECT_TRUE(noList.calls.empty());
  // Starting again from a default policy leaves identifiersOnly as the sole rule that can refuse.
  listPolicy = LinkPolicy();
  listPolicy.identifiersOnly = true;
  // 0x0A0B looks like an identifier, but list treats it as a condition, so the rule against
  // conditions applies.
  const Explanation noCondition = Explain(u"x://list/ADDRESS/0x0A0B", listPolicy);
  ASSERT_TRUE(noCondition.policyRefusal);
  EXPECT_EQ(noCondition.policyRefusal->rule, u"EditConditions");
}

// The odd number of digits in 0x0A0 is found only when the identifier is converted, after the form
// has been prepared. The log text holds the message twice, once at the front and once behind the
// class name.
TEST(Explain, ShowsTheErrorAsTheLogWrites) {
  const Explanation e = Explain(u"x://edit/ADDRESS/0x0A0");
  ASSERT_TRUE(e.error);
  // The layout is message, then "; Exception: ", the class name, " / " and the message again.
  EXPECT_EQ(U8(e.error->LogText()),
            "Fehler bei der Variant-Konvertierung: Ungerade Anzahl Zeichen.; Exception: EVariantError / "
            "Fehler bei der Variant-Konvertierung: Ungerade Anzahl Zeichen.");
  // The form was created and given its table before the error.
  EXPECT_EQ(CallNames(e), (std::vector<std::string>{"ICrmApplication.GetTableProperty", "ICrmForm.SetParameters",
                                                    "ICrmForm.Prepare"}));
}

// Values are decoded twice: %2526 becomes %26 and then &, which does not split the value, and
// 100%2525 ends as 100%. No parameters at all give missing arguments, while a lone TemplateGUID
// gives empty ones. An appointment without dates gets both set to now, but a given START_DT is
// sent alone, without an END_DT. When Link is repeated the last one counts, whatever its case. In
// the typed values $2A is hexadecimal for 42 and 15E-1 is 1.5.
TEST(Explain, PredictsWhatANewRecordReceives) {
  const struct {
    std::u16string link;
    std::string call;
    std::string args;
  } cases[] = {
      {u"x://new/ADDRESS?COMPANY=M%25C3%25BCller%2520%2526%2520S&CITY=M%C3%BCnchen&NAME=100%2525", "ICrmForm.NewRecord",
       R"([{"vt":"VARIANT[]","v":[{"vt":"BSTR","v":"COMPANY"},{"vt":"BSTR","v":"CITY"},{"vt":"BSTR","v":"NAME"}]},)"
       R"({"vt":"VARIANT[]","v":[{"vt":"BSTR","v":"Müller & S"},{"vt":"BSTR","v":"München"},)"
       R"({"vt":"BSTR","v":"100%"}]}])"},
      {u"x://new/ADDRESS/", "ICrmForm.NewRecord",
       R"([{"vt":"ERROR","v":"DISP_E_PARAMNOTFOUND"},{"vt":"ERROR","v":"DISP_E_PARAMNOTFOUND"}])"},
      {u"x://new/ADDRESS?TemplateGUID=0x0A", "ICrmForm.NewRecord", R"([{"vt":"EMPTY"},{"vt":"EMPTY"}])"},
      {u"x://new/APPOINTMENT", "ICrmForm.NewRecord",
       R"([{"vt":"VARIANT[]","v":[{"vt":"BSTR","v":"START_DT"},{"vt":"BSTR","v":"END_DT"}]},)"
       R"({"vt":"VARIANT[]","v":[{"vt":"DATE","v":"<now>"},{"vt":"DATE","v":"<now>"}]}])"},
      {u"x://new/APPOINTMENT?START_DT=datetime(2018-05-14T09:00:00.5)", "ICrmForm.NewRecord",
       R"([{"vt":"VARIANT[]","v":[{"vt":"BSTR","v":"START_DT"}]},)"
       R"({"vt":"VARIANT[]","v":[{"vt":"DATE","v":"2018-05-14T09:00:00.500"}]}])"},
      {u"x://new/EMAILSTORE?Link=a,b&SUBJECT=Hi", "ICrmEMailForm.NewEMail",
       R"([{"vt":"VARIANT[]","v":[{"vt":"BSTR","v":"SUBJECT"}]},{"vt":"VARIANT[]","v":[{"vt":"BSTR","v":"Hi"}]}])"},
      {u"x://new/DOCUMENT?KEYWORD=Offer", "ICrmForm.ApplyValue",
       R"([{"vt":"BSTR","v":"KEYWORD"},{"vt":"BSTR","v":"Offer"}])"},
      {u"x://new/ADDRESS?Link=x&link=y", "ICrmForm.ApplyValue",
       R"([{"vt":"BSTR","v":"AddLinkEx"},{"vt":"VARIANT[]","v":[{"vt":"BSTR","v":"y"}]}])"},
      {u"x://new/ADDRESS?G=guid(0x0A1B)&I=int($2A)&R=float(15E-1)", "ICrmForm.NewRecord",
       R"([{"vt":"VARIANT[]","v":[{"vt":"BSTR","v":"G"},{"vt":"BSTR","v":"I"},{"vt":"BSTR","v":"R"}]},)"
       R"({"vt":"VARIANT[]","v":[{"vt":"UI1[]","v":"0A1B"},{"vt":"I4","v":42},{"vt":"R8","v":1.5}]}])"},
  };
  // Args returns a string of its own, so the temporary Explanation may end with the statement.
  for (const auto& c : cases) EXPECT_EQ(Args(Explain(c.link), c.call), c.args) << U8(c.link);
  // The e-mail form drops deferred values: no ApplyValue.
  EXPECT_EQ(FindCall(Explain(u"x://new/EMAILSTORE?Link=a"), "ICrmForm.ApplyValue"), nullptr);
}

// The nth column matters where a call occurs more than once. For new, SetParameters number 1
// carries the template. For NAV/Sales/Region/North, Open number 2 looks up North at tree level 2
// and number 3 reads the view found. A view identifier skips the name lookups, so its query number
// 0 already reads the view. The quote in O'Brien is doubled inside the SQL literal, and a view
// parameter splits at its first equals sign, so Q=a=b gives Q the value a=b.
TEST(Explain, PredictsLookupsComponentsAndParameterTexts) {
  const struct {
    std::u16string link;
    std::string call;
    int nth;
    std::string args;
  } cases[] = {
      {u"x://edit/ADDRESS/NAME%20=%20'M%C3%BCller'", "ICrmQuery.Open", 0,
       R"([{"vt":"BSTR","v":"SELECT DISTINCT RGUID FROM ADDRESS WHERE NAME = 'Müller'"},{"vt":"BOOL","v":true}])"},
      {u"x://edit/ADDRESS/CITY%20LIKE%20'H%25'", "ICrmView.SetParameters", 0,
       R"([{"vt":"BSTR","v":"|F|=TableName\r\nADDRESS\r\n|F|=WHERESTR\r\nCITY LIKE 'H%'\r\n\r\n"}])"},
      {u"x://Edit/ADDRESS/0X0A0B", "ICrmForm.OpenRecord", 0, R"([{"vt":"UI1[]","v":"0A0B"}])"},
      {u"x://list/ADDRESS/CITY%20LIKE%20'H%25'", "ICrmApplication.CreateComponent", 0,
       R"([{"vt":"BSTR","v":"pQXRoxList.QXRoxList"}])"},
      {u"x://list/ADDRESS/CITY%20LIKE%20'H%25'", "ICrmView.SetParameters", 0,
       R"([{"vt":"BSTR","v":"|F|=TableName\r\nADDRESS\r\n|F|=WHERESTR\r\nCITY LIKE 'H%'\r\n\r\n"}])"},
      {u"x://new/ADDRESS?TemplateGUID=0x0A", "ICrmForm.SetParameters", 1,
       R"([{"vt":"BSTR","v":"|F|=TABLENAME\r\nADDRESS\r\n|F|=TEMPLATEGUID\r\n0x0A\r\n"}])"},
      {u"x://view/pKvoxCalendar.KvoxCalendarView/Datum=2018-05-14&Q=a=b", "ICrmView.SetParameters", 0,
       R"([{"vt":"BSTR","v":"|F|=Datum\r\n2018-05-14\r\n|F|=Q\r\na=b\r\n\r\n"}])"},
      {u"x://view/pKvoxCalendar.KvoxCalendarView", "ICrmView.SetParameters", 0, R"([{"vt":"BSTR","v":"\r\n"}])"},
      {u"x://view/pKvoxCalendar.KvoxCalendarView", "ICrmForm.SetParameters", 0,
       R"([{"vt":"BSTR","v":"|F|=TableName\r\npKvoxCalendar.KvoxCalendarView"}])"},
      {u"x://nav/0x0A0B/Region", "ICrmQuery.Open", 0,
       R"([{"vt":"BSTR","v":"SELECT VIEWSERVICE, PARAMETERS FROM QXVIEW WHERE RGUID = 0x0A0B"},)"
       R"({"vt":"BOOL","v":true}])"},
      {u"x://nav/O%27Brien", "ICrmQuery.Open", 0,
       R"([{"vt":"BSTR","v":"SELECT DISTINCT RGUID FROM QXFILE WHERE KEYWORD = 'O''Brien' AND OWNERGUID IN )"
       R"j((0x00000000000000000000000000000000, 0x<user id>)"},{"vt":"BOOL","v":true}])j"},
      {u"x://NAV/Sales/Region/North", "ICrmQuery.Open", 2,
       R"([{"vt":"BSTR","v":"SELECT DISTINCT RGUID FROM QXVIEW WHERE KEYWORD = 'North' AND RGUID IN (SELECT GUIDVIEW )"
       R"j(FROM QXTREE WHERE GUIDFILE = <navigator id> AND TREELEVEL = 2)"},{"vt":"BOOL","v":true}])j"},
      {u"x://NAV/Sales/Region/North", "ICrmQuery.Open", 3,
       R"([{"vt":"BSTR","v":"SELECT VIEWSERVICE, PARAMETERS FROM QXVIEW WHERE RGUID = <view id>"},)"
       R"({"vt":"BOOL","v":true}])"},
  };
  // An nth that is too high yields the "(no call ...)" text, so a call that has gone missing shows
  // up as a plain mismatch.
  for (const auto& c : cases) EXPECT_EQ(Args(Explain(c.link), c.call, c.nth), c.args) << U8(c.link);
}

// One prediction holds the calls of both outcomes of a lookup, and "when" tells them apart: one
// match opens the record, several open the list. An empty "when" marks a call that does not wait
// for an answer.
TEST(Explain, SaysWhichCallsDependOnTheCrmsAnswers) {
  const Explanation edit = Explain(u"x://edit/ADDRESS/NAME='Arndt'");
  // FindCall is dereferenced directly, so if the call were no longer predicted, the test would
  // crash here instead of reporting a failure.
  EXPECT_TRUE(FindCall(edit, "ICrmQuery.Open")->when.empty());
  EXPECT_EQ(U8(FindCall(edit, "ICrmForm.OpenRecord")->when.english), "when exactly one record matches");
  EXPECT_EQ(U8(FindCall(edit, "ICrmView.SetParameters")->when.english), "when several records match");
  // The first query looks for the navigator; the second depends on its answer and so carries a
  // condition.
  const Explanation nav = Explain(u"x://nav/Sales/Region");
  EXPECT_TRUE(FindCall(nav, "ICrmQuery.Open", 0)->when.empty());
  EXPECT_FALSE(FindCall(nav, "ICrmQuery.Open", 1)->when.empty());
}

// Each item keeps both the text after the first decoding and the text finally used. A parameter
// line is not decoded again, so W%2541 stays W%41, while the KEYWORD value A%2541 goes through
// A%41 to AA. For DOCUMENT, ordinary fields are deferred, to be applied one at a time after the
// record is created.
TEST(Explain, KeepsWhereEachNewItemWent) {
  const Explanation e = Explain(u"x://new/DOCUMENT?ITDWORKFLOWGUID=W%2541&Link=a,b&KEYWORD=A%2541&X=1");
  ASSERT_TRUE(e.newRecord);
  using Use = NewRecordItem::Use;
  // Each tuple holds use, name, written text and final text, in the order the items stand in the
  // link.
  const std::vector<std::tuple<Use, std::string, std::string, std::string>> expected = {
      {Use::kLine, "ITDWORKFLOWGUID", "W%41", "W%41"},
      {Use::kLink, "Link", "a,b", "a,b"},
      {Use::kDeferred, "KEYWORD", "A%41", "AA"},
      {Use::kDeferred, "X", "1", "1"},
  };
  std::vector<std::tuple<Use, std::string, std::string, std::string>> got;
  for (const NewRecordItem& item : e.newRecord->content.items)
    got.emplace_back(item.use, U8(item.name), U8(item.written), U8(item.text));
  EXPECT_EQ(got, expected);
  // startsNow is set for an appointment given no dates. The table name in the next line is lower
  // case, so it has to be recognised in any case.
  EXPECT_FALSE(e.newRecord->content.startsNow);
  EXPECT_TRUE(Explain(u"x://new/appointment").newRecord->content.startsNow);
}

// Bad input never escapes as an exception, and both renderings can be made of whatever comes out.
TEST(Explain, AnswersEveryLink) {
  // The pieces favour breaking points: half escapes such as %2 and %u, an open parenthesis after a
  // type name, a lone surrogate and a NUL. The NUL is built by count, because a string made from a
  // literal would end before it and be empty.
  static const std::u16string kPieces[] = {u"x://",
                                           u"tarnvik://",
                                           u"new/",
                                           u"edit/",
                                           u"view/",
                                           u"nav/",
                                           u"NAV/",
                                           u"ADDRESS",
                                           u"APPOINTMENT",
                                           u"EMAILSTORE",
                                           u"DOCUMENT",
                                           u"?",
                                           u"/",
                                           u"&",
                                           u"=",
                                           u"%",
                                           u"%25",
                                           u"%2",
                                           u"%u",
                                           u"%uD800",
                                           u"\"",
                                           u"(",
                                           u")",
                                           u"int(",
                                           u"date(",
                                           u"datetime(",
                                           u"float(",
                                           u"guid(",
                                           u"0x",
                                           u"0X0A",
                                           u"Link=",
                                           u"TemplateGUID=",
                                           u"START_DT=",
                                           u"END_DT=",
                                           u"a",
                                           u"1",
                                           u"9",
                                           u"-",
                                           u" ",
                                           u"+",
                                           u",",
                                           u"\r\n",
                                           std::u16string(1, u'\0'),
                                           u"\xD800",
                                           u"\U0001F600",
                                           u"ü"};
  // The fixed seed makes a failing link come up again on the next run with the same standard
  // library.
  std::mt19937 rng(7);
  for (int round = 0; round < 4000; ++round) {
    std::u16string link;
    // Both bounds are inclusive, so a link may have no pieces, which covers the empty link. For
    // the same reason the index below stops at the size minus one.
    const int pieces = std::uniform_int_distribution<int>(0, 14)(rng);
    for (int i = 0; i < pieces; ++i)
      link += kPieces[std::uniform_int_distribution<std::size_t>(0, std::size(kPieces) - 1)(rng)];
    // Declared outside the macro, which runs its statement in a block of its own, so the result
    // can still be used afterwards.
    Explanation e;
    ASSERT_NO_THROW(e = Explain(link)) << U8(link);
    // This holds for whatever comes out: an answer either shows a box or reaches the CRM. Both
    // renderers then run on it, and an exception from either would fail the test.
    EXPECT_EQ(e.ReachesCrm(), !e.box.has_value());
    EXPECT_FALSE(RenderJson(e).empty());
    EXPECT_FALSE(RenderText(e).empty());
  }
}

}  // namespace
