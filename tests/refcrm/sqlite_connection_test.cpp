/*
 * Compares Check with Query on the same statements, over an in-memory table with one row.
 */
#include "refcrm/sqlite_connection.h"

#include <gtest/gtest.h>

#include "refcrm/server_error.h"

namespace {

using namespace refcrm;

// Gives the refusal's text, or an empty one when Check accepts the statement.
std::u16string CheckError(Connection& connection, std::u16string_view sql) {
  try {
    connection.Check(sql);
  } catch (const ServerError& error) {
    return error.Text();
  }
  return {};
}

TEST(ConnectionCheck, RefusesWhatQueryRefusesAndRunsNothing) {
  Connection connection = Connection::Open(u":memory:", false);
  connection.Execute("CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1);");
  const struct {
    std::u16string sql;
    std::u16string error;  // empty: accepted
  } cases[] = {
      {u"SELECT A FROM T", u""},
      {u"SELECT A FROM T; -- done\n ;", u""},
      // Accepted without a step: this one would never end if it ran.
      {u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c", u""},
      {u"SELECT 1; SELECT 2", u"Nur eine SQL-Anweisung ist erlaubt."},
      {u"DELETE FROM T", u"Nur lesende SQL-Anweisungen sind erlaubt."},
      {u"ATTACH DATABASE 'other.db' AS other", u"Nur lesende SQL-Anweisungen sind erlaubt."},
      {u"  -- nothing\n", u"Die SQL-Anweisung ist leer."},
      {u"SELECT A FROM NOWHERE", u"no such table: NOWHERE"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckError(connection, c.sql), c.error);
    // Only refused statements go on to Query, which has to refuse them with the same text. The
    // accepted ones are not run, as the recursive one would not come back.
    if (!c.error.empty()) {
      try {
        connection.Query(c.sql);
        ADD_FAILURE() << "Query accepted what Check refused";
      } catch (const ServerError& error) {
        EXPECT_EQ(error.Text(), c.error);
      }
    }
  }
  // The row is still there, so neither call carried out the DELETE.
  EXPECT_EQ(connection.Query(u"SELECT A FROM T").rows.size(), 1u);
}

}  // namespace
