// The CRM client against the reference CRM, loaded through the real CoCreateInstance path. After every
// test the server library must be unloadable, which it only is when no object of it is alive; it then
// writes its audit line to the journal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>

#include "base/error.h"
#include "base/text.h"
#include "crm/connect.h"
#include "crm/record_lookup.h"
#include "crm/sql_text.h"
#include "crm/views.h"
#include "logging/logger.h"
#include "platform/com/hresult.h"
#include "tests/support/com_apartment_scope.h"
#include "tests/support/error_capture.h"
#include "tests/support/files.h"
#include "tests/support/journal.h"
#include "tests/support/refcrm_environment.h"
#include "tests/support/scoped_log_config.h"
#include "values/typed_values.h"
#include "values/variant_text.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own CRM environment, log and apartment. The order of the members matters:
// the log path and the log settings are built from the environment's folder, so the environment
// has to come first, and it is destroyed last.
class CrmClientTest : public testing::Test {
 protected:
  // The registry has to be in place before the first activation, as that is where the server's
  // class is looked up.
  void SetUp() override {
    environment_.UseComRegistry(LAUNCHER_BUILD_DIR "/launcher/com-registry.ini");
    ASSERT_TRUE(apartment_.Succeeded());
  }

  // Runs once the pointers of the test body are gone but before the fixture's members are, so the
  // apartment still exists when the server is unloaded. A pointer kept as a member of the fixture
  // would hold the library, and no audit line would be written.
  void TearDown() override {
    CoFreeUnusedLibraries();
    if (usedCrm_) {
      const Journal journal = environment_.ReadJournal();
      ASSERT_FALSE(journal.calls.empty());
      ASSERT_FALSE(journal.audits.empty()) << "the server library is still in use";
      ExpectAllReleased(journal);
    }
  }

  // The flag is set before connecting, so that the release check also runs when the connection
  // fails halfway. A test that calls ConnectCrm directly goes without that check.
  ComPtr<ICrmApplication> Connect() {
    usedCrm_ = true;
    return ConnectCrm();
  }
  // The argument arrays of the calls of this name the CRM received.
  std::vector<std::string> Calls(std::string_view name) const { return environment_.ReadJournal().ArgumentsOf(name); }
  std::vector<std::string> LogLines() const { return ReadLines(log_); }

  RefcrmEnvironment environment_;
  const fs::path log_ = environment_.Folder() / "launcher.log";
  // At level ERROR the file holds errors alone, which lets a test count its lines.
  ScopedLogConfig logConfig_{environment_.Folder() / "launcher.ini",
                             "[Logging]\nLevel=ERROR\nFilePath=" + log_.string() + "\n"};
  ComApartmentScope apartment_;
  bool usedCrm_ = false;
};

TEST_F(CrmClientTest, ConnectingLogsOn) {
  ComPtr<ICrmApplication> app = Connect();
  ASSERT_TRUE(app);
  // The journal keeps arguments as JSON with their variant types, so a flag sent as I4 in place of
  // BOOL would be noticed too.
  EXPECT_EQ(Calls("ICrmApplication.Logon"),
            std::vector<std::string>{R"([{"vt":"BOOL","v":true},{"vt":"I4","v":0},{"vt":"I4","v":0},)"
                                     R"({"vt":"I4","v":0},{"vt":"I4","v":0}])"});
  SessionInfo session = ReadSessionInfo(*app);
  EXPECT_EQ(session.UserId(), u"A11CE000000000000000000000000001");
  EXPECT_FALSE(session.Session().empty());
}

TEST_F(CrmClientTest, AnUnregisteredClassNamesTheClassIdentifier) {
  // The file exists but holds just a comment, so the lookup runs and finds no class.
  const fs::path registry = environment_.Folder() / "empty-registry.ini";
  std::ofstream(registry) << "; nothing registered\n";
  environment_.UseComRegistry(registry);
  try {
    ConnectCrm();
    FAIL() << "connected without a registered server";
  } catch (const EOleSysError& error) {
    EXPECT_EQ(error.ClassName(), u"EOleSysError");
    // The system's text for the code comes first, then the class identifier is added, since the
    // text alone would not say which class is missing.
    EXPECT_EQ(error.Message(),
              SystemErrorMessage(REGDB_E_CLASSNOTREG) + u", ClassID: {7D3C2A10-4E55-4B1F-9A62-1C0D5E8F3B01}");
  }
}

TEST_F(CrmClientTest, LookupReportsOneSeveralOrNoRecord) {
  struct Case {
    const char16_t* table;
    const char16_t* condition;
    bool found;
    LONG count;
    const char16_t* guidHex;
  };
  // Finding several records is no failure: three rows in Hamburg give found and a count of 3, but
  // no identifier, as none of them is the one meant. A row the user may not see counts as absent.
  const Case cases[] = {
      {u"ADDRESS", u"NAME = 'Arndt'", true, 1, u"0xAD000000000000000000000000000004"},
      {u"ADDRESS", u"CITY = 'Hamburg'", true, 3, u""},  // the other user's Hamburg row stays hidden
      {u"ADDRESS", u"NAME = 'Verborgen'", false, 0, u""},
      {u"QXFILE", u"KEYWORD = 'Sales'", true, 1, u"0xF1000000000000000000000000000001"},
  };
  ComPtr<ICrmApplication> app = Connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.condition));
    const RecordLookup lookup = LookupUniqueRecord(c.table, c.condition, *app);
    EXPECT_EQ(lookup.found, c.found);
    // The count is compared for found records alone; for the rest the empty identifier is what
    // matters.
    if (c.found) {
      EXPECT_EQ(lookup.count, c.count);
    }
    EXPECT_EQ(VariantGuidToHex(lookup.guid), c.guidHex);
    if (lookup.count != 1) {
      EXPECT_EQ(lookup.guid.Type(), VT_EMPTY);
    }
  }
  // Each lookup restricts its query to what the user may see exactly once, including the lookup
  // that finds nothing.
  EXPECT_EQ(Calls("ICrmQuery.SetAccessScope").size(), std::size(cases));
}

TEST_F(CrmClientTest, NoRecordWritesOneErrorLineNamingTheCondition) {
  ComPtr<ICrmApplication> app = Connect();
  RecordLookup lookup = LookupUniqueRecord(u"ADDRESS", u"NAME = 'Niemand'", *app);
  EXPECT_FALSE(lookup.found);
  auto lines = LogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(
      lines[0].find(": ERROR - Der Datensatz mit dem Filter \"NAME = 'Niemand'\" konnte nicht selektiert werden."),
      std::string::npos)
      << lines[0];
}

TEST_F(CrmClientTest, ATableThatIsNoIdentifierNeverReachesTheCrm) {
  ComPtr<ICrmApplication> app = Connect();
  // The table name goes into the SQL text as it is and cannot be quoted like a value, so anything
  // but an identifier is refused. One dot is allowed, as in dbo.ADDRESS; "a.b.c" has two.
  for (const char16_t* table : {u"ADDRESS WHERE 1=1 --", u"ADDRESS;", u"1ADDRESS", u"", u"a.b.c", u"ADDRESS'"}) {
    SCOPED_TRACE(Utf16ToUtf8(table));
    try {
      LookupUniqueRecord(table, u"1=1", *app);
      ADD_FAILURE() << "looked up";
    } catch (const ELinkError& error) {
      EXPECT_EQ(error.ClassName(), u"ELinkError");
    }
  }
  // No service was even created, so the check comes before the first step of the query.
  EXPECT_TRUE(Calls("ICrmApplication.CreateService").empty());
}

TEST(SqlTextTest, IdentifiersAndLiterals) {
  for (const char16_t* good : {u"ADDRESS", u"_x", u"dbo.ADDRESS", u"T1", u"a_b9"}) EXPECT_TRUE(IsSqlIdentifier(good));
  for (const char16_t* bad : {u"", u"9A", u".A", u"A.", u"A B", u"A-B", u"A.B.C", u"Ä"})
    EXPECT_FALSE(IsSqlIdentifier(bad));
  EXPECT_EQ(SqlStringLiteral(u"O'Brien"), u"'O''Brien'");
  EXPECT_EQ(SqlStringLiteral(u""), u"''");
  // Each quote in the text is doubled and one is put at either end: 2 quotes become 4, and with
  // the outer pair 6.
  EXPECT_EQ(SqlStringLiteral(u"''"), u"''''''");
}

TEST(VariantTextTest, TextsOfCrmValues) {
  EXPECT_EQ(VariantToText(Variant()), u"");
  EXPECT_EQ(VariantToText(Variant::FromString(u"pKvox")), u"pKvox");
  EXPECT_EQ(VariantToText(Variant::FromInt32(-42)), u"-42");
  // NULL is not the same as an unset variant: the unset one gives an empty text above, while NULL
  // throws.
  VARIANT null;
  VariantInit(&null);
  null.vt = VT_NULL;
  EXPECT_THROW(VariantToText(Variant::Adopt(&null)), EVariantError);
}

TEST_F(CrmClientTest, MalformedViewIdentifiersSendNoQuery) {
  ComPtr<ICrmApplication> app = Connect();
  // An identifier needs "0x", at least one hex digit and nothing else, so even a blank at the end
  // refuses it.
  for (const char16_t* id : {u"0x0A0G", u"0x0A 0B", u"", u"0x", u"x0A0B", u"0x0A0B "}) {
    SCOPED_TRACE(Utf16ToUtf8(id));
    // Starts with the opposite of the expected result, so the test fails if the lambda does not
    // run.
    ViewOpening opening = ViewOpening::kOpened;
    EXPECT_EQ(ShownErrors([&] { opening = OpenViewByGuid(id, *app); }), "");  // the launcher shows the box
    EXPECT_EQ(opening, ViewOpening::kNotFound);
  }
  EXPECT_TRUE(Calls("ICrmApplication.CreateService").empty());
}

TEST_F(CrmClientTest, AStoredViewGetsItsParametersVerbatim) {
  ComPtr<ICrmApplication> app = Connect();
  // Lower-case digits find the same view as 0x0A0B.
  EXPECT_EQ(OpenViewByGuid(u"0x0a0b", *app), ViewOpening::kOpened);
  EXPECT_EQ(Calls("ICrmView.SetParameters"),
            std::vector<std::string>{R"([{"vt":"BSTR","v":"|F|=Datum\r\n2018-05-14"}])"});
  // Unlike a component opened with a parameter text, a stored view is given no context.
  EXPECT_TRUE(Calls("ICrmView.SetContext").empty());
  EXPECT_EQ(Calls("ICrmView.Invoke").size(), 1u);
}

TEST_F(CrmClientTest, AMissingStoredViewIsReportedNotOpened) {
  ComPtr<ICrmApplication> app = Connect();
  ViewOpening opening = ViewOpening::kOpened;
  EXPECT_EQ(ShownErrors([&] { opening = OpenViewByGuid(u"0x0A0C", *app); }), "");
  EXPECT_EQ(opening, ViewOpening::kNotFound);
  // The missing row is noticed before a component is created, so no empty view can appear.
  EXPECT_TRUE(Calls("ICrmApplication.CreateComponent").empty());
}

TEST_F(CrmClientTest, ComponentParameterTexts) {
  struct Case {
    const char16_t* parameterText;
    const char* sent;
  };
  // The text is split at "&" and each part at its first "=", so B keeps "x=y" as its value. Each
  // pair becomes "|F|=", the name, a line end, the value and a line end, and one more line end
  // closes the whole. An empty text leaves just that last one; "word" has no "=" and gives a pair
  // with empty name and value. The doubled backslashes are the journal's JSON escapes.
  const Case cases[] = {
      {u"A=1&B=x=y", "|F|=A\\r\\n1\\r\\n|F|=B\\r\\nx=y\\r\\n\\r\\n"},
      {u"", "\\r\\n"},
      {u"word", "|F|=\\r\\n\\r\\n\\r\\n"},
  };
  ComPtr<ICrmApplication> app = Connect();
  for (const Case& c : cases) OpenComponent(u"pKvoxCalendar.KvoxCalendarView", c.parameterText, *app);
  OpenRecordList(u"ADDRESS", u"NAME LIKE 'A%'", *app);

  auto sent = Calls("ICrmView.SetParameters");
  ASSERT_EQ(sent.size(), std::size(cases) + 1);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(sent[i], std::string(R"([{"vt":"BSTR","v":")") + cases[i].sent + R"("}])");
  // The record list goes the same way, with the table and the condition as its two pairs. The
  // condition contains no "=" here but blanks and quotes, and is passed on as it is.
  EXPECT_EQ(sent.back(), R"([{"vt":"BSTR","v":"|F|=TableName\r\nADDRESS\r\n|F|=WHERESTR\r\nNAME LIKE 'A%'\r\n\r\n"}])");
  EXPECT_EQ(Calls("ICrmView.SetContext").size(), std::size(cases) + 1);
}

// Every CRM call on the way fails once in turn: the error carries the server's text and class, and
// nothing stays alive.
TEST_F(CrmClientTest, AFailingCallAtEachStepIsAnError) {
  // `faults` names a call and what it shall answer, `run` is an operation that passes through that
  // call, and `className` is the error expected from it.
  struct Case {
    const char* faults;
    std::function<void(ICrmApplication&)> run;
    const char16_t* className;
  };
  auto lookup = [](ICrmApplication& app) { LookupUniqueRecord(u"ADDRESS", u"NAME = 'Arndt'", app); };
  auto view = [](ICrmApplication& app) { static_cast<void>(OpenViewByGuid(u"0x0A0B", app)); };
  auto component = [](ICrmApplication& app) { OpenComponent(u"pKvoxCalendar.KvoxCalendarView", u"A=1", app); };
  // The kind of fault decides the class: a code with a text gives EOleException, a bare code
  // EOleSysError, a null object ECrmError, and an object lacking the needed interface
  // EOleSysError. A NULL field value fails later, when it is turned into text, and gives
  // EVariantError.
  const Case cases[] = {
      {"ICrmApplication.CreateService=0x80004005:Fehler", lookup, u"EOleException"},
      {"ICrmApplication.GetSessionInfo=0x80004005:Fehler", lookup, u"EOleException"},
      {"ICrmQuery.SetSession=0x80004005:Fehler", lookup, u"EOleException"},
      {"ICrmQuery.SetAccessScope=0x80004005:Fehler", lookup, u"EOleException"},
      {"ICrmQuery.Open=0x80004005:Fehler", lookup, u"EOleException"},
      {"ICrmQuery.IsEof=0x80004005:Fehler", lookup, u"EOleException"},
      {"ICrmQuery.RecordCount=0x80004005:Fehler", lookup, u"EOleException"},
      {"ICrmQuery.MoveToRecord=0x80004005:Fehler", lookup, u"EOleException"},
      {"ICrmQuery.FieldValue=0x80004005:Fehler", lookup, u"EOleException"},
      {"ICrmApplication.CreateService=null", lookup, u"ECrmError"},
      {"ICrmQuery.Open=0x80004005", lookup, u"EOleSysError"},
      {"ICrmQuery.FieldValue[VIEWSERVICE]=null", view, u"EVariantError"},
      {"ICrmApplication.CreateComponent=0x80004005:Fehler", view, u"EOleException"},
      {"ICrmApplication.CreateComponent=null", view, u"ECrmError"},
      {"ICrmApplication.CreateComponent=as:form", view, u"EOleSysError"},
      {"ICrmView.SetParameters=0x80004005:Fehler", view, u"EOleException"},
      {"ICrmView.Execute=0x80004005:Fehler", view, u"EOleException"},
      {"ICrmView.Invoke=0x80004005:Fehler", view, u"EOleException"},
      {"ICrmApplication.GetHost=null", component, u"ECrmError"},
      {"ICrmApplication.GetHost=as:view", component, u"EOleSysError"},
      {"ICrmApplication.GetHost=0x80004005:Fehler", component, u"EOleException"},
      {"ICrmHost.ContextValue=0x80004005:Fehler", component, u"EOleException"},
      {"ICrmView.SetContext=0x80004005:Fehler", component, u"EOleException"},
  };
  // One connection serves all the cases, so a failed operation must leave the application usable
  // for the next.
  ComPtr<ICrmApplication> app = Connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults);
    environment_.SetFaults(c.faults);
    try {
      c.run(*app);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(error.ClassName(), c.className) << Utf16ToUtf8(error.Message());
      // The server's own text must arrive unchanged, with nothing added around it.
      if (std::u16string_view(c.className) == u"EOleException") {
        EXPECT_EQ(error.Message(), u"Fehler");
      }
      // Without a text from the server the message is the system's one for the code.
      if (std::string_view(c.faults) == "ICrmQuery.Open=0x80004005") {
        EXPECT_EQ(error.Message(), SystemErrorMessage(E_FAIL));
      }
    }
  }
}

TEST_F(CrmClientTest, ANullHostLeavesTheComponentWithoutParameters) {
  environment_.SetFaults("ICrmApplication.GetHost=null");
  ComPtr<ICrmApplication> app = Connect();
  EXPECT_THROW(OpenComponent(u"pKvoxCalendar.KvoxCalendarView", u"A=1", *app), ECrmError);
  // Shows the order of the steps: the component is created first, then the host is asked for, and
  // the parameters would follow. The failure in the middle leaves a component behind that got
  // none, and the check in TearDown proves that it is released.
  EXPECT_EQ(Calls("ICrmApplication.CreateComponent").size(), 1u);
  EXPECT_TRUE(Calls("ICrmView.SetParameters").empty());
}

}  // namespace
