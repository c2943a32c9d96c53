// The server's objects through their interfaces, as a client sees them (linked in, without loading).
#include <gtest/gtest.h>

#include <algorithm>

#include "crm/crm_interfaces.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"
#include "refcrm/class_factory.h"
#include "refcrm/object_audit.h"
#include "tests/support/refcrm_environment.h"

namespace {

std::u16string ErrorText() {
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.Receive()) != S_OK || !info) return u"<none>";
  Bstr text;
  info->GetDescription(text.Receive());
  return text.ToString();
}

// Builds the zero-based VT_ARRAY | VT_VARIANT of strings in which the forms take names and values.
// An empty list still gives an array, one of length zero, and not an empty variant, which is how
// NewRecord gets one name and no value below.
Variant Texts(std::initializer_list<std::u16string_view> texts) {
  SafeArray array = SafeArray::CreateVector(VT_VARIANT, 0, static_cast<ULONG>(texts.size()));
  LONG i = 0;
  for (auto text : texts) array.PutVariant(i++, Variant::FromString(text));
  return Variant::FromArray(std::move(array));
}

// Gives each test an environment and an application that is already logged on, and checks
// afterwards that every server object made since SetUp is gone. Pointers local to a test body are
// released before TearDown runs, so an object still counted there points to a reference that was
// never given back.
class ServerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Taken before the factory and the application exist, so that TearDown compares with a state
    // that holds neither.
    liveBefore = refcrm::LiveObjects();
    ComPtr<IClassFactory> factory;
    // The factory is released when SetUp returns, so only the application stays alive for the
    // test. A failed ASSERT here ends SetUp, and the test body is then skipped.
    ASSERT_EQ(refcrm::GetClassObject(kCrmApplicationClsid, kIidOf<IClassFactory>, factory.ReceiveVoid()), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, kIidOf<ICrmApplication>, app.ReceiveVoid()), S_OK);
    ASSERT_EQ(app->Logon(VARIANT_TRUE, 0, 0, 0, 0), S_OK);
  }
  void TearDown() override {
    // Released by hand, because the member's own destructor would run only after the count below.
    app.Reset();
    EXPECT_EQ(refcrm::LiveObjects(), liveBefore);
  }

  // Makes a query that is ready for Open: service object, interface, session, then scope. Without
  // the scope it sees the rows of all owners. The checks are EXPECT because an ASSERT returns void
  // and cannot stand in a function with a result.
  ComPtr<ICrmQuery> Query(bool withScope = true) {
    ComPtr<IUnknown> service;
    EXPECT_EQ(app->CreateService(Bstr(kCrmQueryServiceClass).Get(), service.Receive()), S_OK);
    ComPtr<ICrmQuery> query;
    EXPECT_EQ(service.As(&query), S_OK);
    // The id has to be the one GetSessionInfo reports; another one is refused with E_INVALIDARG,
    // and Open without one with E_ACCESSDENIED.
    EXPECT_EQ(query->SetSession(Bstr(u"SESSION-1").Get()), S_OK);
    if (withScope) {
      Variant scope = Variant::FromString(u"VYXLoggedInUser,VYXExternalAccess:0,VYXPublicRecords");
      EXPECT_EQ(query->SetAccessScope(scope.Get()), S_OK);
    }
    return query;
  }

  // Opens a new query for each statement, so no rows, position or scope carry over from an earlier
  // one. The count starts at -1 so that a RecordCount that sets nothing is not taken for an empty
  // result.
  LONG Count(std::u16string_view sql, bool withScope = true) {
    ComPtr<ICrmQuery> query = Query(withScope);
    Variant ignored;
    // Only the length of the error text is printed, as an ostream has no output for a UTF-16
    // string. It is evaluated only when the check fails.
    EXPECT_EQ(query->Open(Bstr(sql).Get(), VARIANT_TRUE, ignored.Receive()), S_OK) << ErrorText().size();
    LONG count = -1;
    EXPECT_EQ(query->RecordCount(&count), S_OK);
    return count;
  }

  // Creates a component and asks it for one interface. The result is null when the server answers
  // S_OK without an object, so callers have to test it. An object of another kind fails the check
  // in here; tests that expect one call CreateComponent themselves.
  template <typename Interface>
  ComPtr<Interface> Component(std::u16string_view name) {
    ComPtr<IUnknown> component;
    EXPECT_EQ(app->CreateComponent(Bstr(name).Get(), component.Receive()), S_OK);
    ComPtr<Interface> result;
    if (component) {
      EXPECT_EQ(component.As(&result), S_OK);
    }
    return result;
  }

  // Declared before the application, so it is built first and destroyed last.
  RefcrmEnvironment environment;
  long liveBefore = 0;
  ComPtr<ICrmApplication> app;
};

TEST_F(ServerTest, LogonChecksItsArguments) {
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(refcrm::GetClassObject(kCrmApplicationClsid, kIidOf<IClassFactory>, factory.ReceiveVoid()), S_OK);
  ComPtr<ICrmApplication> other;
  ASSERT_EQ(factory->CreateInstance(nullptr, kIidOf<ICrmApplication>, other.ReceiveVoid()), S_OK);
  ComPtr<IUnknown> host;
  EXPECT_EQ(other->GetHost(host.Receive()), E_ACCESSDENIED);  // not logged on yet
  // Each row breaks one argument of the only accepted call. The second one matters most:
  // VARIANT_TRUE is -1, so a plain 1 is refused although it is not zero.
  const struct {
    VARIANT_BOOL integrated;
    LONG a, b, c, d;
  } bad[] = {{VARIANT_FALSE, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {VARIANT_TRUE, 1, 0, 0, 0}, {VARIANT_TRUE, 0, 0, 0, -1}};
  for (const auto& args : bad) {
    EXPECT_EQ(other->Logon(args.integrated, args.a, args.b, args.c, args.d), E_INVALIDARG);
    EXPECT_EQ(ErrorText(), u"Anmeldung nur integriert (true, 0, 0, 0, 0) möglich.");
  }
  // An interface id in place of the class id: the server knows no class by it.
  EXPECT_EQ(refcrm::GetClassObject(kIidOf<ICrmQuery>, kIidOf<IClassFactory>, factory.ReceiveVoid()),
            CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(ServerTest, SessionInfoNamesTheUserAndTheSession) {
  Bstr text;
  Variant info;
  ASSERT_EQ(app->GetSessionInfo(text.Receive(), info.Receive()), S_OK);
  EXPECT_GT(text.Length(), 0u);
  // Two elements: the user's id as hex digits without a 0x, then the session id that SetSession
  // expects. The same user id turns up as OWNERGUID in the records this application writes.
  ASSERT_EQ(info.Type(), VT_ARRAY | VT_VARIANT);
  EXPECT_EQ(SafeArrayView(info.Array()).LowerBound(), 0);
  EXPECT_EQ(SafeArrayView(info.Array()).UpperBound(), 1);
  Variant user = SafeArrayView(info.Array()).GetVariant(0);
  Variant session = SafeArrayView(info.Array()).GetVariant(1);
  EXPECT_EQ(Bstr::Copy(user.Get().bstrVal).ToString(), u"A11CE000000000000000000000000001");
  // The length comes from the BSTR itself, so a NUL inside the text would not cut the comparison
  // short.
  EXPECT_EQ(std::u16string(session.Get().bstrVal, SysStringLen(session.Get().bstrVal)), u"SESSION-1");
}

TEST_F(ServerTest, ComponentsOfferTheInterfaceOfTheirKind) {
  // The flags say which one of the three interfaces a component has to offer; the other two must
  // be refused. The second row differs from the first in case only, so names are matched without
  // regard to it.
  const struct {
    std::u16string name;
    bool form, mail, view;
  } cases[] = {
      {u"pKvoxAddress.KvoxAddressForm", true, false, false},
      {u"pkvoxaddress.kvoxaddressform", true, false, false},
      {u"pKvoxEMailForm.KvoxEMailForm", false, true, false},
      {u"pQXRoxList.QXRoxList", false, false, true},
      {u"pKvoxSalesChart.KvoxSalesChartView", false, false, true},
      {u"pKvoxReport.KvoxReportView", false, false, true},
  };
  for (const auto& c : cases) {
    ComPtr<IUnknown> component;
    ASSERT_EQ(app->CreateComponent(Bstr(c.name).Get(), component.Receive()), S_OK);
    ASSERT_TRUE(component);
    ComPtr<ICrmForm> form;
    ComPtr<ICrmEMailForm> mail;
    ComPtr<ICrmView> view;
    EXPECT_EQ(SUCCEEDED(component.As(&form)), c.form);
    EXPECT_EQ(SUCCEEDED(component.As(&mail)), c.mail);
    EXPECT_EQ(SUCCEEDED(component.As(&view)), c.view);
  }
  // An unknown or empty name is no failure: the call returns S_OK and a null pointer, so a client
  // has to look at the pointer and not only at the result code.
  for (std::u16string_view unknown : {u"", u"pNothing.Nothing"}) {
    ComPtr<IUnknown> component;
    EXPECT_EQ(app->CreateComponent(Bstr(unknown).Get(), component.Receive()), S_OK);
    EXPECT_FALSE(component);
  }
}

TEST_F(ServerTest, TablePropertyGivesTheFormName) {
  Variant value;
  // Three answers are told apart: the form's name, VT_NULL for a known table that has no form, and
  // E_INVALIDARG with a text for an unknown table.
  ASSERT_EQ(app->GetTableProperty(Bstr(u"ADDRESS").Get(), Bstr(u"AxForm").Get(), value.Receive()), S_OK);
  ASSERT_EQ(value.Type(), VT_BSTR);
  EXPECT_EQ(std::u16string(value.Get().bstrVal, SysStringLen(value.Get().bstrVal)), u"pKvoxAddress.KvoxAddressForm");
  ASSERT_EQ(app->GetTableProperty(Bstr(u"PROJECT").Get(), Bstr(u"AxForm").Get(), value.Receive()), S_OK);
  EXPECT_EQ(value.Type(), VT_NULL);
  EXPECT_EQ(app->GetTableProperty(Bstr(u"NOSUCH").Get(), Bstr(u"AxForm").Get(), value.Receive()), E_INVALIDARG);
  EXPECT_EQ(ErrorText(), u"Die Tabelle \"NOSUCH\" ist unbekannt.");
}

TEST_F(ServerTest, QueryIsACursorOverTheScopedRows) {
  ComPtr<ICrmQuery> query = Query();
  Variant result;
  ASSERT_EQ(query->Open(Bstr(u"SELECT RGUID, NAME, EMPLOYEES, TURNOVER, EMAIL FROM ADDRESS WHERE RGUID = "
                             u"0xAD000000000000000000000000000001")
                            .Get(),
                        VARIANT_TRUE, result.Receive()),
            S_OK);
  VARIANT_BOOL eof = 0;
  ASSERT_EQ(query->IsEof(&eof), S_OK);
  EXPECT_EQ(eof, VARIANT_FALSE);
  // Records are numbered from 1. This result has one row, so 1 is valid and the move to 2 further
  // down gives DISP_E_BADINDEX.
  ASSERT_EQ(query->MoveToRecord(1), S_OK);
  Variant value;
  // Field names are found in any case: the statement says RGUID. A binary column arrives as a byte
  // array with the bounds 0 to 15 for a 16-byte id.
  ASSERT_EQ(query->FieldValue(Bstr(u"rguid").Get(), value.Receive()), S_OK);
  ASSERT_EQ(value.Type(), VT_ARRAY | VT_UI1);
  EXPECT_EQ(SafeArrayView(value.Array()).LowerBound(), 0);
  EXPECT_EQ(SafeArrayView(value.Array()).UpperBound(), 15);
  EXPECT_EQ(SafeArrayView(value.Array()).GetByte(0), 0xAD);
  ASSERT_EQ(query->FieldValue(Bstr(u"NAME").Get(), value.Receive()), S_OK);
  EXPECT_EQ(std::u16string(value.Get().bstrVal, SysStringLen(value.Get().bstrVal)), u"Müller");
  // The variant type follows the column's value: whole numbers come as VT_I4, fractions as VT_R8,
  // texts as VT_BSTR.
  ASSERT_EQ(query->FieldValue(Bstr(u"EMPLOYEES").Get(), value.Receive()), S_OK);
  EXPECT_EQ(value.Type(), VT_I4);
  EXPECT_EQ(value.Get().lVal, 12);
  ASSERT_EQ(query->FieldValue(Bstr(u"TURNOVER").Get(), value.Receive()), S_OK);
  EXPECT_EQ(value.Type(), VT_R8);
  EXPECT_EQ(value.Get().dblVal, 125000.5);
  ASSERT_EQ(query->FieldValue(Bstr(u"EMAIL").Get(), value.Receive()), S_OK);
  EXPECT_EQ(value.Type(), VT_BSTR);
  EXPECT_EQ(query->FieldValue(Bstr(u"NOPE").Get(), value.Receive()), DISP_E_BADINDEX);
  EXPECT_EQ(query->MoveToRecord(2), DISP_E_BADINDEX);

  // The same statement with and without the scope: one of the four Hamburg rows is hidden from
  // this user.
  EXPECT_EQ(Count(u"SELECT DISTINCT RGUID FROM ADDRESS WHERE CITY = 'Hamburg'"), 3);
  EXPECT_EQ(Count(u"SELECT DISTINCT RGUID FROM ADDRESS WHERE CITY = 'Hamburg'", false), 4);

  // The row exists, but the scope hides it. Open still succeeds and the cursor stands at the end
  // at once, just as for a name that is not there.
  ComPtr<ICrmQuery> empty = Query();
  ASSERT_EQ(
      empty->Open(Bstr(u"SELECT RGUID FROM ADDRESS WHERE NAME = 'Verborgen'").Get(), VARIANT_TRUE, result.Receive()),
      S_OK);
  ASSERT_EQ(empty->IsEof(&eof), S_OK);
  EXPECT_EQ(eof, VARIANT_TRUE);
}

TEST_F(ServerTest, QueryFailuresCarryTheirText) {
  ComPtr<ICrmQuery> query = Query();
  Variant result;
  // An error of SQLite itself gives E_FAIL with SQLite's own text, while a statement the server
  // refuses gives E_INVALIDARG with a German one. The same query object is used for both, so a
  // failed Open does not spoil it.
  EXPECT_EQ(query->Open(Bstr(u"SELECT RGUID FROM NOWHERE").Get(), VARIANT_TRUE, result.Receive()), E_FAIL);
  EXPECT_EQ(ErrorText(), u"no such table: NOWHERE");
  EXPECT_EQ(query->Open(Bstr(u"SELECT 1; DROP TABLE ADDRESS").Get(), VARIANT_TRUE, result.Receive()), E_INVALIDARG);
  EXPECT_EQ(ErrorText(), u"Nur eine SQL-Anweisung ist erlaubt.");
  EXPECT_EQ(query->SetSession(Bstr(u"SESSION-2").Get()), E_INVALIDARG);

  ComPtr<IUnknown> service;
  ASSERT_EQ(app->CreateService(Bstr(kCrmQueryServiceClass).Get(), service.Receive()), S_OK);
  // No SetSession here: Open is refused, and as nothing was opened, RecordCount has no result to
  // count and answers E_UNEXPECTED.
  ComPtr<ICrmQuery> sessionless;
  ASSERT_EQ(service.As(&sessionless), S_OK);
  EXPECT_EQ(sessionless->Open(Bstr(u"SELECT 1").Get(), VARIANT_TRUE, result.Receive()), E_ACCESSDENIED);
  LONG count = 0;
  EXPECT_EQ(sessionless->RecordCount(&count), E_UNEXPECTED);
}

TEST_F(ServerTest, FormsWriteWhatTheyReceive) {
  ComPtr<ICrmForm> form = Component<ICrmForm>(u"pKvoxDocument.KvoxDocumentForm");
  ASSERT_TRUE(form);
  // The parameter text puts a key on one line and its value on the next, parted by CR LF. The
  // address form below spells the key in capitals and ends with another CR LF, and both are
  // accepted.
  ASSERT_EQ(form->SetParameters(Bstr(u"|F|=TableName\r\nDOCUMENT").Get()), S_OK);
  ASSERT_EQ(form->Prepare(VARIANT_TRUE), S_OK);
  Variant noValue;
  ComPtr<IUnknown> record;
  // Values need a record to go to, so ApplyValue fails until NewRecord has made one, even after
  // SetParameters and Prepare.
  ASSERT_EQ(form->ApplyValue(Bstr(u"KEYWORD").Get(), Variant::FromString(u"zu früh").Get()), E_UNEXPECTED);
  ASSERT_EQ(form->NewRecord(noValue.Get(), noValue.Get(), record.Receive()), S_OK);
  EXPECT_TRUE(record);
  ASSERT_EQ(form->ApplyValue(Bstr(u"keyword").Get(), Variant::FromString(u"Offer").Get()), S_OK);
  // This name comes with an array of texts instead of a single text; only the success of the call
  // is checked.
  ASSERT_EQ(form->ApplyValue(Bstr(u"AddLinkEx").Get(), Texts({u"a", u"b"}).Get()), S_OK);
  // The form never set OWNERGUID: the new row gets the logged-on user as its owner, which also
  // keeps it inside the scope of this query.
  EXPECT_EQ(Count(u"SELECT 1 FROM DOCUMENT WHERE KEYWORD = 'Offer' AND OWNERGUID = 0xA11CE000000000000000000000000001"),
            1);

  ComPtr<ICrmForm> address = Component<ICrmForm>(u"pKvoxAddress.KvoxAddressForm");
  ASSERT_EQ(address->SetParameters(Bstr(u"|F|=TABLENAME\r\nADDRESS\r\n").Get()), S_OK);
  // Names and values are paired by position: NAME=Neumann, Unbekannt=egal, CITY=Kiel,
  // name=Neufeld. The unknown column is passed over without an error, and of the two spellings of
  // NAME the later one wins, so the row holds Neufeld and Kiel.
  ASSERT_EQ(address->NewRecord(Texts({u"NAME", u"Unbekannt", u"CITY", u"name"}).Get(),
                               Texts({u"Neumann", u"egal", u"Kiel", u"Neufeld"}).Get(), record.Receive()),
            S_OK);
  EXPECT_EQ(Count(u"SELECT 1 FROM ADDRESS WHERE NAME = 'Neufeld' AND CITY = 'Kiel'"), 1);
  // One name and no value: lists of different length are refused.
  EXPECT_EQ(address->NewRecord(Texts({u"NAME"}).Get(), Texts({}).Get(), record.Receive()), E_INVALIDARG);

  // The two bytes make the id 0x0A0B, so an id need not be 16 bytes long to be opened.
  SafeArray id = SafeArray::CreateVector(VT_UI1, 0, 2);
  id.PutByte(0, 0x0A);
  id.PutByte(1, 0x0B);
  EXPECT_EQ(address->OpenRecord(Variant::FromArray(std::move(id)).Get()), S_OK);
  // Only the first and the last byte are set; the error text below shows the zeros between them.
  // The scope does not show this id to the user, and the form reports it as not found.
  SafeArray hidden = SafeArray::CreateVector(VT_UI1, 0, 16);
  hidden.PutByte(0, 0xAD);
  hidden.PutByte(15, 0x06);
  EXPECT_EQ(address->OpenRecord(Variant::FromArray(std::move(hidden)).Get()), E_FAIL);
  EXPECT_EQ(ErrorText(),
            u"Der Datensatz 0xAD000000000000000000000000000006 wurde in der Tabelle ADDRESS nicht gefunden.");

  // The mail form gets no SetParameters: its rows go to EMAILSTORE without a table being named.
  ComPtr<ICrmEMailForm> mail = Component<ICrmEMailForm>(u"pKvoxEMailForm.KvoxEMailForm");
  LONG created = 0;
  ASSERT_EQ(mail->NewEMail(Texts({u"SUBJECT"}).Get(), Texts({u"Hi"}).Get(), &created), S_OK);
  EXPECT_EQ(Count(u"SELECT 1 FROM EMAILSTORE WHERE SUBJECT = 'Hi'"), 1);
}

TEST_F(ServerTest, JournalsEveryCallWithItsArguments) {
  ComPtr<ICrmView> view = Component<ICrmView>(u"pQXRoxList.QXRoxList");
  ComPtr<IUnknown> hostObject;
  ASSERT_EQ(app->GetHost(hostObject.Receive()), S_OK);
  ComPtr<ICrmHost> host;
  ASSERT_EQ(hostObject.As(&host), S_OK);
  Variant context;
  // The value is handed on to the view unchanged, which is why CTX-1 shows up as the argument of
  // SetContext in the journal.
  ASSERT_EQ(host->ContextValue(context.Receive()), S_OK);
  ASSERT_EQ(view->SetContext(context.Get()), S_OK);
  ASSERT_EQ(view->SetParameters(Bstr(u"|F|=A\r\n1\r\n\r\n").Get()), S_OK);
  VARIANT_BOOL executed = 0;
  ASSERT_EQ(view->Execute(&executed), S_OK);
  Variant result;
  ASSERT_EQ(view->Invoke(Bstr(u"BringToFront").Get(), Variant().Get(), result.Receive()), S_OK);

  // Logon comes first because SetUp made that call. The class factory and the interface queries
  // leave no line. In these raw strings \r\n is a backslash with a letter, the JSON escape of the
  // line break that was sent.
  const std::vector<std::string> expected = {
      R"({"call":"ICrmApplication.Logon","args":[{"vt":"BOOL","v":true},{"vt":"I4","v":0},{"vt":"I4","v":0},{"vt":"I4","v":0},{"vt":"I4","v":0}]})",
      R"({"call":"ICrmApplication.CreateComponent","args":[{"vt":"BSTR","v":"pQXRoxList.QXRoxList"}]})",
      R"({"call":"ICrmApplication.GetHost","args":[]})",
      R"({"call":"ICrmHost.ContextValue","args":[]})",
      R"({"call":"ICrmView.SetContext","args":[{"vt":"BSTR","v":"CTX-1"}]})",
      R"({"call":"ICrmView.SetParameters","args":[{"vt":"BSTR","v":"|F|=A\r\n1\r\n\r\n"}]})",
      R"({"call":"ICrmView.Execute","args":[]})",
      R"({"call":"ICrmView.Invoke","args":[{"vt":"BSTR","v":"BringToFront"},{"vt":"EMPTY"}]})",
  };
  // The whole list is compared, so a missing, additional or reordered line fails the test.
  EXPECT_EQ(environment.JournalLines(), expected);
}

TEST_F(ServerTest, FaultsFailReturnNothingOrTheWrongKind) {
  // Entries are parted by semicolons: a method, then optionally an argument in brackets or the
  // number of the call after #, then the outcome. The outcome is a result code with or without a
  // text, null, or as: with another kind of component.
  environment.SetFaults(
      "ICrmQuery.Open#2=0x80004005:Die Abfrage ist fehlgeschlagen;"
      "ICrmQuery.RecordCount=0x8000FFFF;"
      "ICrmApplication.CreateComponent[pKvoxAddress.KvoxAddressForm]=null;"
      "ICrmApplication.CreateComponent[pQXRoxList.QXRoxList]=as:form;"
      "ICrmApplication.GetHost=null;"
      "ICrmQuery.FieldValue[VIEWSERVICE]=null;"
      "ICrmApplication.GetTableProperty[ADDRESS]=null");
  ComPtr<ICrmQuery> query = Query();
  Variant result;
  const Bstr sql(u"SELECT VIEWSERVICE, PARAMETERS FROM QXVIEW WHERE RGUID = 0x0A0B");
  ASSERT_EQ(query->Open(sql.Get(), VARIANT_TRUE, result.Receive()), S_OK);
  // Only the second Open is to fail, with 0x80004005, which is E_FAIL; the first and the third
  // work as usual.
  EXPECT_EQ(query->Open(sql.Get(), VARIANT_TRUE, result.Receive()), E_FAIL);
  EXPECT_EQ(ErrorText(), u"Die Abfrage ist fehlgeschlagen");
  ASSERT_EQ(query->Open(sql.Get(), VARIANT_TRUE, result.Receive()), S_OK);
  LONG count = 0;
  EXPECT_EQ(query->RecordCount(&count), E_UNEXPECTED);
  // The entry for RecordCount has a code but no text, so no error object is set.
  EXPECT_EQ(ErrorText(), u"<none>");
  Variant value;
  // The bracket limits the fault to one field: VIEWSERVICE turns into VT_NULL while PARAMETERS of
  // the same row keeps its text.
  ASSERT_EQ(query->FieldValue(Bstr(u"VIEWSERVICE").Get(), value.Receive()), S_OK);
  EXPECT_EQ(value.Type(), VT_NULL);
  ASSERT_EQ(query->FieldValue(Bstr(u"PARAMETERS").Get(), value.Receive()), S_OK);
  EXPECT_EQ(value.Type(), VT_BSTR);

  // For a component, null means S_OK with no object.
  EXPECT_FALSE(Component<ICrmForm>(u"pKvoxAddress.KvoxAddressForm"));
  ComPtr<IUnknown> list;
  // Called directly, since Component would report the missing view interface as a failure of its
  // own. The object is there but is a form.
  ASSERT_EQ(app->CreateComponent(Bstr(u"pQXRoxList.QXRoxList").Get(), list.Receive()), S_OK);
  ComPtr<ICrmView> view;
  EXPECT_EQ(list.As(&view), E_NOINTERFACE);
  ComPtr<IUnknown> host;
  ASSERT_EQ(app->GetHost(host.Receive()), S_OK);
  EXPECT_FALSE(host);
  ASSERT_EQ(app->GetTableProperty(Bstr(u"ADDRESS").Get(), Bstr(u"AxForm").Get(), value.Receive()), S_OK);
  EXPECT_EQ(value.Type(), VT_NULL);
}

TEST_F(ServerTest, AuditCountsLiveObjectsAndUnloadWaitsForThem) {
  const long base = refcrm::LiveObjects();  // the application of the fixture
  ComPtr<ICrmQuery> query = Query();
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(refcrm::GetClassObject(kCrmApplicationClsid, kIidOf<IClassFactory>, factory.ReceiveVoid()), S_OK);
  // One for the query and one for the factory. The service and the query interface that Query asks
  // for belong to one object, so they count once.
  EXPECT_EQ(refcrm::LiveObjects(), base + 2);
  EXPECT_EQ(refcrm::CanUnloadNow(), S_FALSE);
  // The audit also knows the objects themselves, by their identities.
  {
    // The vector holds a reference to every live object. It has to be gone before the pointers are
    // reset below, or the objects would stay alive; the surrounding block sees to that.
    const std::vector<ComPtr<IUnknown>> live = refcrm::LiveObjectReferences();
    EXPECT_EQ(live.size(), static_cast<std::size_t>(base + 2));
    for (IUnknown* object : {static_cast<IUnknown*>(query.Get()), static_cast<IUnknown*>(factory.Get())}) {
      ComPtr<IUnknown> identity;
      // COM promises a stable pointer only for IUnknown, so each object is asked for it before it
      // is compared with the list.
      ASSERT_EQ(object->QueryInterface(kIidOf<IUnknown>, identity.ReceiveVoid()), S_OK);
      EXPECT_EQ(
          std::count_if(live.begin(), live.end(), [&](const ComPtr<IUnknown>& p) { return p.Get() == identity.Get(); }),
          1);
    }
  }
  EXPECT_EQ(refcrm::AuditLine(), "{\"audit\":{\"live\":" + std::to_string(base + 2) + "}}");
  query.Reset();
  factory.Reset();
  // Done here to see the count fall back to its start; the Reset in TearDown then finds an empty
  // pointer.
  app.Reset();
  EXPECT_EQ(refcrm::LiveObjects(), liveBefore);
  EXPECT_EQ(refcrm::CanUnloadNow(), liveBefore == 0 ? S_OK : S_FALSE);
  // Appends the audit line to the journal, after the lines of the calls, so it is the last one.
  refcrm::WriteAudit();
  EXPECT_EQ(environment.JournalLines().back(), "{\"audit\":{\"live\":0}}");
}

}  // namespace
