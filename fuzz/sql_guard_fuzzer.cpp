// refcrm's guard for a client's SQL, prepared against the demo schema and never run, and the rewrite of
// the dialect's binary literals: what the guard accepts does not write; the rewrite leaves a text without
// "0x" alone and changes nothing on a second pass.
#include "fuzz/fuzz_input.h"
#include "refcrm/demo_data.h"
#include "refcrm/server_error.h"
#include "refcrm/sql_dialect.h"
#include "refcrm/sqlite_connection.h"

namespace {

refcrm::Connection& Database() {
  static refcrm::Connection* connection = [] {
    auto* db = new refcrm::Connection(refcrm::Connection::Open(u":memory:", false));
    db->Execute(refcrm::kDemoSql);
    // A scoped table is read through a temporary view of its name, as the server's scoped connection does.
    db->Execute("CREATE TEMP VIEW ADDRESS AS SELECT * FROM main.ADDRESS WHERE OWNERGUID = X'00'");
    return db;
  }();
  return *connection;
}

bool Accepted(std::u16string_view sql, const std::set<std::u16string>& scopedTables) {
  try {
    Database().Check(sql, scopedTables);
    return true;
  } catch (const refcrm::ServerError&) {
    return false;
  }
}

bool HasHexPrefix(std::u16string_view sql) {
  for (std::size_t i = 0; i + 1 < sql.size(); ++i)
    if (sql[i] == u'0' && (sql[i + 1] == u'x' || sql[i + 1] == u'X')) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ForEachReading(data, size, [](std::u16string_view crmSql) {
    const std::u16string sql = refcrm::RewriteBinaryLiterals(crmSql);
    FUZZ_CHECK(HasHexPrefix(crmSql) || sql == crmSql, crmSql);
    FUZZ_CHECK(refcrm::RewriteBinaryLiterals(sql) == sql, crmSql);

    static const std::set<std::u16string> kNone;
    static const std::set<std::u16string> kScoped = {u"address"};
    for (const auto* scope : {&kNone, &kScoped})
      if (Accepted(sql, *scope)) FUZZ_CHECK(!Database().Writes(sql), crmSql);
  });
  return 0;
}
