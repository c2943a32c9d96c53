/*
 * Exercises the store directly, below the COM objects: which statements Select accepts, the bounds
 * it sets on them, the rows the user's scope leaves visible, and the records Insert and Update
 * write. The tests run against the seeded demo data, so many expected counts are counts of seeded
 * rows. Most checks run a statement with and without the scope.
 */
#include "refcrm/store.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "refcrm/server_error.h"
#include "tests/support/refcrm_environment.h"

namespace {

using namespace refcrm;

// The environment is declared first, so it is in place when OpenDefault runs.
class StoreTest : public testing::Test {
 protected:
  RefcrmEnvironment environment;
  std::shared_ptr<Store> store = Store::OpenDefault();

  // The error text of a refused or failing query.
  std::u16string ErrorOf(std::u16string_view sql, bool scoped = true) {
    try {
      store->Select(sql, scoped);
    } catch (const ServerError& error) {
      // The exception must also carry a failing result code, not just a text.
      EXPECT_TRUE(FAILED(error.Code()));
      return error.Text();
    }
    ADD_FAILURE() << "no error";
    return {};
  }

  std::size_t Rows(std::u16string_view sql, bool scoped = true) { return store->Select(sql, scoped).rows.size(); }
};

TEST_F(StoreTest, RefusesAllButOneReadingStatement) {
  // The second and third rows show that a further statement is refused for being there, whatever
  // it does and even if it would not compile. Errors in a single statement come with SQLite's own
  // text.
  const struct {
    std::u16string sql;
    std::u16string error;
  } cases[] = {
      {u"SELECT 1; SELECT 2", u"Nur eine SQL-Anweisung ist erlaubt."},
      {u"SELECT 1; DELETE FROM ADDRESS", u"Nur eine SQL-Anweisung ist erlaubt."},
      {u"SELECT 1; garbage", u"Nur eine SQL-Anweisung ist erlaubt."},
      {u"DELETE FROM ADDRESS", u"Nur lesende SQL-Anweisungen sind erlaubt."},
      {u"UPDATE QXFILE SET KEYWORD = 'x'", u"Nur lesende SQL-Anweisungen sind erlaubt."},
      {u"ATTACH DATABASE 'other.db' AS other", u"Nur lesende SQL-Anweisungen sind erlaubt."},
      {u"BEGIN", u"Nur lesende SQL-Anweisungen sind erlaubt."},
      {u"PRAGMA writable_schema = 1", u"Nur lesende SQL-Anweisungen sind erlaubt."},
      {u"  -- nothing\n", u"Die SQL-Anweisung ist leer."},
      {u"SELECT DISTINCT RGUID FROM NOWHERE WHERE 1", u"no such table: NOWHERE"},
      {u"SELECT DISTINCT RGUID FROM ADDRESS WHERE NAME = ", u"incomplete input"},
  };
  for (const auto& c : cases) {
    // Scoped or not, the answer is the same: leaving out the scope opens no way to write.
    EXPECT_EQ(ErrorOf(c.sql, true), c.error);
    EXPECT_EQ(ErrorOf(c.sql, false), c.error);
  }
  // The refused writes did not happen.
  EXPECT_EQ(Rows(u"SELECT 1 FROM ADDRESS", false), 8u);
  EXPECT_EQ(Rows(u"SELECT 1 FROM QXFILE WHERE KEYWORD = 'x'", false), 0u);
  // A trailing semicolon or comment is no second statement.
  EXPECT_EQ(Rows(u"SELECT 1; -- done\n ;"), 1u);
}

// A text of 16^n x, made inside the statement by nested replaces.
std::u16string Xs(int n) {
  std::u16string text = u"'x'";
  // Each pass adds one short wrapper to the statement but makes its value 16 times as long: Xs(4)
  // yields 65 536 characters, Xs(5) 1 048 576.
  for (int i = 0; i < n; ++i) text = u"replace(" + text + u", 'x', 'xxxxxxxxxxxxxxxx')";
  return text;
}

// 983 040 x, just below the value bound: a few rows of it pass the data and memory bounds quickly.
const std::u16string kNearlyAMegabyte = u"replace(" + Xs(4) + u", 'x', 'xxxxxxxxxxxxxxx')";

// Queries over a bound fail with a text, scoped or not, and leave the connection usable. The first
// conditions are the ones a fuzzer found running without end, growing to gigabytes, or leaking an address.
TEST_F(StoreTest, BoundsEveryQuery) {
  const std::u16string steps =
      u"Die Abfrage wurde abgebrochen: sie braucht mehr als 4 Millionen Schritte oder 5000 ms.";
  // Each condition follows a WHERE; 1=0 UNION empties the first SELECT and adds another. The
  // endless count yields no row, so only the step bound ends it, while the endless list meets the
  // row bound. Twenty rows of 983 040 characters come to over 19 million, far beyond 8 MB.
  // DISTINCT has to remember each long value it has seen, which uses up the memory.
  const struct {
    std::u16string condition;
    std::u16string error;
  } cases[] = {
      {u"1=1 AND (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT count(*) FROM c) > 0", steps},
      {u"1=0 UNION ALL SELECT * FROM (WITH c(x) AS (SELECT 1 UNION ALL SELECT x FROM c) SELECT x FROM c)",
       u"Die Abfrage liefert mehr als 10000 Zeilen."},
      {u"length(randomblob(999999999)) > 0", u"Die SQL-Funktion \"randomblob\" ist nicht erlaubt."},
      {u"1=0 UNION SELECT fts3_tokenizer('simple')", u"Die SQL-Funktion \"fts3_tokenizer\" ist nicht erlaubt."},
      {u"1=0 UNION SELECT load_extension('x')", u"Die SQL-Funktion \"load_extension\" ist nicht erlaubt."},
      {u"1=0 UNION SELECT sqlite_version()", u"Die SQL-Funktion \"sqlite_version\" ist nicht erlaubt."},
      {u"length(zeroblob(5)) > 0", u"Die SQL-Funktion \"zeroblob\" ist nicht erlaubt."},
      {u"length(printf('%.*c', 5, 'x')) > 0", u"Die SQL-Funktion \"printf\" ist nicht erlaubt."},
      {u"length(" + Xs(5) + u") > 0", u"string or blob too big"},
      {u"1=0 UNION ALL SELECT " + kNearlyAMegabyte +
           u" || x FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
           u"SELECT x+1 FROM c LIMIT 20) SELECT x FROM c)",
       u"Die Abfrage liefert mehr als 8 MB Daten."},
      {u"1=0 UNION ALL SELECT count(*) FROM (WITH RECURSIVE c(x, n) AS (SELECT " + kNearlyAMegabyte +
           u", 1 "
           u"UNION ALL SELECT x, n + 1 FROM c) SELECT DISTINCT n || x FROM c)",
       u"Die Abfrage braucht mehr als 32 MB Speicher."},
      {u"NAME LIKE '" + std::u16string(201, u'%') + u"'", u"LIKE or GLOB pattern too complex"},
  };
  for (const auto& c : cases) {
    for (const bool scoped : {true, false}) {
      SCOPED_TRACE(std::string(scoped ? "scoped: " : "unscoped: ") + Utf16ToUtf8(c.condition));
      EXPECT_EQ(ErrorOf(u"SELECT DISTINCT RGUID FROM ADDRESS WHERE " + c.condition, scoped), c.error);
      // An ordinary query on the same store right after the failure: it would fail too if the
      // failed one's steps, rows or memory still counted.
      EXPECT_EQ(Rows(u"SELECT DISTINCT RGUID FROM ADDRESS WHERE NAME LIKE 'A%'", scoped), 3u);
    }
  }
  // Allowed functions, and values up to the bound, still work; the server's own statements are not bound.
  EXPECT_EQ(Rows(u"SELECT DISTINCT RGUID FROM ADDRESS WHERE lower(NAME) = 'müller' OR "
                 u"upper(substr(CITY, 1, 3)) = 'BRE'"),
            2u);
  EXPECT_EQ(Rows(u"SELECT count(*), max(NAME), group_concat(CITY) FROM ADDRESS WHERE date('2018-05-14') > '2000'"), 1u);
  // Two halves of 65 536 characters make 131 072, which is 2 << 16 and below the value bound.
  const ResultSet large = store->Select(u"SELECT " + Xs(4) + u" || " + Xs(4) + u" AS x", true);
  ASSERT_EQ(large.rows.size(), 1u);
  EXPECT_EQ(large.rows[0][0].text.size(), 2u << 16);
  // Exactly 10 000 rows still pass; the bound refuses only more.
  EXPECT_EQ(Rows(u"SELECT 1 FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c LIMIT 10000) "
                 u"SELECT x FROM c)"),
            10000u);
  // 1 200 000 characters are more than a value in a query may have, as Xs(5) shows, but Insert
  // takes them.
  const Bytes id = store->Insert(u"ADDRESS", {{u"COMPANY", Cell::Text(std::u16string(1'200'000, u'n'))}});
  EXPECT_TRUE(store->IsVisible(u"ADDRESS", id));
}

TEST_F(StoreTest, ScopeKeepsTheUsersOwnAndPublicRows) {
  // The expected number of rows with the scope and without it. Where the two differ, the scope
  // hides a row that exists.
  const struct {
    std::u16string condition;
    std::size_t scoped;
    std::size_t all;
  } cases[] = {
      {u"NAME = 'Müller'", 1, 1},
      {u"CITY = 'Hamburg'", 3, 4},
      {u"NAME LIKE 'A%'", 3, 3},
      {u"NAME = 'Verborgen'", 0, 1},
      {u"NAME = 'Niemand'", 0, 0},
      {u"RGUID = 0x0A0B", 1, 1},
      {u"RGUID IN (SELECT ADDRESSGUID FROM DOCUMENT)", 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Rows(u"SELECT DISTINCT RGUID FROM ADDRESS WHERE " + c.condition), c.scoped) << c.condition.size();
    EXPECT_EQ(Rows(u"SELECT DISTINCT RGUID FROM ADDRESS WHERE " + c.condition, false), c.all);
  }
  // Navigators: the public one, the user's own, never another user's.
  const std::u16string owners =
      u" AND OWNERGUID IN (0x00000000000000000000000000000000, 0xA11CE000000000000000000000000001)";
  // The owner list names the all-zero id for public rows and the user's own id.
  EXPECT_EQ(Rows(u"SELECT DISTINCT RGUID FROM QXFILE WHERE KEYWORD = 'Sales'" + owners), 1u);
  EXPECT_EQ(Rows(u"SELECT DISTINCT RGUID FROM QXFILE WHERE KEYWORD = 'Support'" + owners), 2u);
  // No owner condition here: the scope alone hides the other user's row.
  EXPECT_EQ(Rows(u"SELECT DISTINCT RGUID FROM QXFILE WHERE KEYWORD = 'Marketing'"), 0u);
  EXPECT_EQ(Rows(u"SELECT DISTINCT RGUID FROM QXFILE WHERE KEYWORD = 'O''Brien'" + owners), 1u);
  // The scope cannot be stepped around by naming the stored table itself.
  EXPECT_EQ(ErrorOf(u"SELECT NAME FROM main.ADDRESS").substr(0, 20), u"Zugriff verweigert: ");
}

TEST_F(StoreTest, ViewPathsResolveAsTheNavigatorAsksThem) {
  // Counts the views with this keyword that one navigator has at the given level. The level is
  // written as a single digit, so it has to lie between 0 and 9.
  const auto level = [&](std::u16string_view keyword, int treeLevel) {
    return Rows(u"SELECT DISTINCT RGUID FROM QXVIEW WHERE KEYWORD = '" + std::u16string(keyword) +
                u"' AND RGUID IN (SELECT GUIDVIEW FROM QXTREE WHERE GUIDFILE = 0xF1000000000000000000000000000001 "
                u"AND TREELEVEL = " +
                std::u16string(1, static_cast<char16_t>(u'0' + treeLevel)) + u")");
  };
  EXPECT_EQ(level(u"Region", 1), 1u);
  EXPECT_EQ(level(u"North", 2), 1u);
  EXPECT_EQ(level(u"North", 1), 0u);
  // Two views share this keyword at one level, so a keyword and a level need not name a single
  // view.
  EXPECT_EQ(level(u"Pipeline", 1), 2u);
  EXPECT_EQ(level(u"", 1), 0u);
  const ResultSet sales = store->Select(
      u"SELECT VIEWSERVICE, PARAMETERS FROM QXVIEW WHERE RGUID = 0xF1000000000000000000000000000001", true);
  ASSERT_EQ(sales.rows.size(), 1u);
  EXPECT_EQ(sales.rows[0][0].text, u"pKvoxSalesChart.KvoxSalesChartView");
  EXPECT_EQ(sales.rows[0][1].text, u"|F|=Chart\r\nPipeline");
}

TEST_F(StoreTest, KnowsFormsComponentsAndWritesRecords) {
  // Four cases to keep apart: a name, a null cell for a table without a form, an empty text, and
  // no cell at all for an unknown table.
  EXPECT_EQ(store->FormNameOf(u"address")->text, u"pKvoxAddress.KvoxAddressForm");
  EXPECT_EQ(store->FormNameOf(u"PROJECT")->type, Cell::Type::Null);
  EXPECT_EQ(store->FormNameOf(u"CONTRACT")->text, u"");
  EXPECT_FALSE(store->FormNameOf(u"NOSUCHTABLE"));

  EXPECT_EQ(store->ComponentKindOf(u"pKvoxAddress.KvoxAddressForm"), ComponentKind::Form);
  EXPECT_EQ(store->ComponentKindOf(u"pKvoxEMailForm.KvoxEMailForm"), ComponentKind::EMailForm);
  EXPECT_EQ(store->ComponentKindOf(u"pQXRoxList.QXRoxList"), ComponentKind::View);
  EXPECT_EQ(store->ComponentKindOf(u"pKvoxSalesChart.KvoxSalesChartView"), ComponentKind::View);
  EXPECT_EQ(store->ComponentKindOf(u"pKvoxReport.KvoxReportView"), ComponentKind::View);
  EXPECT_EQ(store->ComponentKindOf(u""), ComponentKind::None);
  EXPECT_EQ(store->ComponentKindOf(u"pNothing.Nothing"), ComponentKind::None);

  const Bytes id = store->Insert(u"ADDRESS", {{u"NAME", Cell::Text(u"Neu")}, {u"EMPLOYEES", Cell::Integer(5)}});
  ASSERT_EQ(id.size(), 16u);
  EXPECT_TRUE(store->IsVisible(u"ADDRESS", id));
  store->Update(u"ADDRESS", id, u"CITY", Cell::Text(u"Kiel"));
  // HexOf gives the digits alone, so the 0x is put in front to make a literal that Select
  // understands.
  const ResultSet row =
      store->Select(u"SELECT NAME, CITY, EMPLOYEES, OWNERGUID FROM ADDRESS WHERE RGUID = 0x" + HexOf(id), true);
  ASSERT_EQ(row.rows.size(), 1u);
  EXPECT_EQ(row.rows[0][0].text, u"Neu");
  EXPECT_EQ(row.rows[0][1].text, u"Kiel");
  EXPECT_EQ(row.rows[0][2].integer, 5);
  // The owner was not among the inserted values: Insert adds the user itself, and without it the
  // scoped SELECT could not count on finding the row.
  EXPECT_EQ(row.rows[0][3].blob, kDemoUser);

  EXPECT_FALSE(store->IsVisible(u"ADDRESS", Bytes{0xAD, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6}));
  EXPECT_TRUE(store->IsVisible(u"ADDRESS", Bytes{0x0A, 0x0B}));
}

TEST_F(StoreTest, ReopensAnExistingDatabaseWithoutSeedingAgain) {
  store->Insert(u"DOCUMENT", {{u"KEYWORD", Cell::Text(u"bleibt")}});
  // Gives up the first store before the second is opened, so the row has to come from the database
  // and not from the old object.
  store.reset();
  store = Store::OpenDefault();
  EXPECT_EQ(Rows(u"SELECT 1 FROM DOCUMENT WHERE KEYWORD = 'bleibt'"), 1u);
  // Seeding a second time would change this count of navigators.
  EXPECT_EQ(Rows(u"SELECT 1 FROM QXFILE", false), 9u);
}

}  // namespace
