/*
 * Keeps the records in one SQLite file, seeds it when it is new, runs client queries and answers
 * lookups about tables, forms and components. The main connection reads and writes; a second,
 * read-only one is made at the first scoped query and hides other owners' rows behind views.
 * Client SQL has its binary literals rewritten and then goes through the connection's guard. The
 * methods that build SQL around a table name first look up its stored spelling, quote it, and bind
 * the values as parameters.
 */
#include "refcrm/store.h"

#include <random>

#include "base/hex.h"
#include "base/text.h"
#include "crm/crm_interfaces.h"
#include "refcrm/demo_data.h"
#include "refcrm/environment.h"
#include "refcrm/server_error.h"
#include "refcrm/sql_dialect.h"

namespace refcrm {

// Insert gives new rows this owner; the scoped views and IsVisible accept it alongside
// kPublicOwner.
const Bytes kDemoUser = {0xA1, 0x1C, 0xE0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
const Bytes kPublicOwner(16, 0);

namespace {

// Needed for the view definitions, where SQLite allows no bound parameters. The bytes 0A 1B become
// X'0A1B'.
std::string BlobLiteral(const Bytes& bytes) {
  return "X'" + Utf16ToUtf8(HexOf(bytes)) + "'";
}

bool HasTable(Connection& connection, std::string_view name) {
  return !connection
              .Run("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                   {Cell::Text(Utf8ToUtf16(name))})
              .rows.empty();
}

// Fills the 16 bytes from two 64-bit random numbers, low byte first. The generator is seeded once,
// at the first call.
Bytes NewIdentifier() {
  static std::mt19937_64 generator{std::random_device{}()};
  Bytes id(16);
  for (std::size_t i = 0; i < id.size(); i += 8) {
    const std::uint64_t value = generator();
    for (std::size_t k = 0; k < 8; ++k) id[i + k] = static_cast<std::uint8_t>(value >> (8 * k));
  }
  return id;
}

}  // namespace

// Two digits per byte, high half first: 0x1C gives "1C", and 0x05 keeps its leading zero.
std::u16string HexOf(const Bytes& bytes) {
  std::u16string out;
  for (const std::uint8_t b : bytes) {
    out += kUpperHexDigits[b >> 4];
    out += kUpperHexDigits[b & 15];
  }
  return out;
}

// An empty variable counts as unset. The fallback is a relative path, so it depends on the
// process's current directory.
std::u16string Store::DefaultPath() {
  const auto path = ReadEnvironment(u"REFCRM_DB");
  return path && !path->empty() ? *path : u"refcrm.db";
}

std::shared_ptr<Store> Store::OpenDefault() {
  return Open(DefaultPath());
}

std::shared_ptr<Store> Store::Open(const std::u16string& path) {
  Connection connection = Connection::Open(path, false);
  // Two hosts starting at once: the second waits for the first one's seeding and then finds the tables.
  connection.Execute("BEGIN IMMEDIATE");
  try {
    // This one table stands for the whole seeding. That works because seeding and COMMIT belong to
    // one transaction: a failure part way is rolled back, and the next start seeds again.
    if (!HasTable(connection, "QXFILE")) connection.Execute(kDemoSql);
    connection.Execute("COMMIT");
  } catch (...) {
    connection.Execute("ROLLBACK");
    throw;
  }
  return std::shared_ptr<Store>(new Store(path, std::move(connection)));
}

Store::Store(std::u16string path, Connection connection) : path_(std::move(path)), main_(std::move(connection)) {}

// Built at the first call and then reused, so the views cover the tables that existed at that
// moment.
Connection& Store::ScopedConnection() {
  if (scoped_) return *scoped_;
  // A read-only connection on which every table with an owner is hidden behind a temporary view of the
  // same name that keeps the user's own and the public rows; unqualified names find the view first.
  Connection connection = Connection::Open(path_, true);
  std::set<std::u16string> tables;
  const ResultSet all = connection.Run("SELECT name FROM sqlite_master WHERE type = 'table'");
  for (const auto& row : all.rows) {
    const std::u16string& table = row[0].text;
    const ResultSet columns = connection.Run("SELECT name FROM pragma_table_info(?1)", {Cell::Text(table)});
    bool owned = false;
    for (const auto& column : columns.rows) owned = owned || EqualsIgnoringAsciiCase(column[0].text, u"OWNERGUID");
    if (!owned) continue;
    const std::string name = QuoteIdentifier(table);
    // The temporary schema is separate from the file, so a view can be created even on a read-only
    // connection. The "main." prefix makes the view read the real table rather than itself.
    connection.Execute("CREATE TEMP VIEW " + name + " AS SELECT * FROM main." + name +
                       " WHERE OWNERGUID = " + BlobLiteral(kPublicOwner) + " OR OWNERGUID = " + BlobLiteral(kDemoUser));
    // Lower case, because Authorize lowers the table name before it looks here.
    tables.insert(AsciiLower(table));
  }
  // Stored after every view has been made. If one fails, scoped_ stays empty and the next call
  // starts afresh, so no query runs with part of the views in place.
  scopedTables_ = std::move(tables);
  scoped_ = std::move(connection);
  return *scoped_;
}

// Unscoped queries run on the main connection, where no views limit the rows; the guard against
// writing applies on both. After a scoped failure the main connection is asked whether the SQL
// writes, as the real tables are visible there.
ResultSet Store::Select(std::u16string_view crmSql, bool scoped) {
  const std::u16string sql = RewriteBinaryLiterals(crmSql);
  if (!scoped) return main_.Query(sql);
  Connection& connection = ScopedConnection();
  try {
    return connection.Query(sql, scopedTables_);
  } catch (const ServerError&) {
    // A write aimed at a scoped table fails on its view before the guard sees it; say what it was.
    if (main_.Writes(sql)) throw ServerError(E_ACCESSDENIED, u"Nur lesende SQL-Anweisungen sind erlaubt.");
    throw;
  }
}

// No value means the table is not listed; a listed table without a form gives a Null cell instead.
std::optional<Cell> Store::FormNameOf(std::u16string_view table) {
  ResultSet result =
      main_.Run("SELECT AXFORM FROM TABLEPROPERTY WHERE TABLENAME = ?1", {Cell::Text(std::u16string(table))});
  if (result.rows.empty()) return std::nullopt;
  return std::move(result.rows[0][0]);
}

// The first match wins, so the order is the rule: the built-in e-mail form, then forms assigned to
// tables, then the component list, then the built-in record list, and last the views' services.
ComponentKind Store::ComponentKindOf(std::u16string_view name) {
  if (name.empty()) return ComponentKind::None;
  if (EqualsIgnoringAsciiCase(name, kCrmEMailFormComponent)) return ComponentKind::EMailForm;
  const Cell text = Cell::Text(std::u16string(name));
  if (!main_.Run("SELECT 1 FROM TABLEPROPERTY WHERE AXFORM = ?1", {text}).rows.empty()) return ComponentKind::Form;
  const ResultSet listed = main_.Run("SELECT KIND FROM QXCOMPONENT WHERE NAME = ?1", {text});
  if (!listed.rows.empty()) {
    const std::u16string& kind = listed.rows[0][0].text;
    if (EqualsIgnoringAsciiCase(kind, u"form")) return ComponentKind::Form;
    if (EqualsIgnoringAsciiCase(kind, u"email")) return ComponentKind::EMailForm;
    // Any kind other than "form" or "email" counts as a view, also a missing one, whose text is
    // empty.
    return ComponentKind::View;
  }
  if (EqualsIgnoringAsciiCase(name, kCrmRecordListComponent)) return ComponentKind::View;
  if (!main_.Run("SELECT 1 FROM QXVIEW WHERE VIEWSERVICE = ?1 COLLATE NOCASE", {text}).rows.empty())
    return ComponentKind::View;
  return ComponentKind::None;
}

std::optional<std::u16string> Store::TableOfForm(std::u16string_view formName) {
  if (EqualsIgnoringAsciiCase(formName, kCrmEMailFormComponent)) return u"EMAILSTORE";
  // Several tables may share a form; ordering by rowid makes the answer the earliest of them each
  // time.
  ResultSet result = main_.Run("SELECT TABLENAME FROM TABLEPROPERTY WHERE AXFORM = ?1 ORDER BY rowid",
                               {Cell::Text(std::u16string(formName))});
  if (result.rows.empty() || result.rows[0][0].type != Cell::Type::Text) return std::nullopt;
  return std::move(result.rows[0][0].text);
}

// Finds the table whatever the ASCII case of the name and returns the stored spelling. Callers put
// that result into their SQL, so an unknown name does not get that far.
std::optional<std::u16string> Store::TableName(std::u16string_view table) {
  ResultSet result = main_.Run("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                               {Cell::Text(std::u16string(table))});
  if (result.rows.empty()) return std::nullopt;
  return std::move(result.rows[0][0].text);
}

// An unknown table gives an empty list, not an error.
std::vector<std::u16string> Store::Columns(std::u16string_view table) {
  const auto name = TableName(table);
  if (!name) return {};
  std::vector<std::u16string> columns;
  for (auto& row : main_.Run("SELECT name FROM pragma_table_info(?1)", {Cell::Text(*name)}).rows)
    columns.push_back(std::move(row[0].text));
  return columns;
}

// Applies the same owner rule as the scoped views, but on the main connection. A missing row and
// another owner's row both give false; a table without OWNERGUID needs just the matching RGUID.
bool Store::IsVisible(std::u16string_view table, const Bytes& id) {
  const auto name = TableName(table);
  if (!name) return false;
  bool owned = false;
  for (const auto& column : Columns(*name)) owned = owned || EqualsIgnoringAsciiCase(column, u"OWNERGUID");
  std::string sql = "SELECT 1 FROM " + QuoteIdentifier(*name) + " WHERE RGUID = ?1";
  if (owned) sql += " AND (OWNERGUID = ?2 OR OWNERGUID = ?3)";
  std::vector<Cell> parameters{Cell::Blob(id)};
  // Added under the same condition as ?2 and ?3 above, since binding a parameter that the SQL
  // lacks would throw.
  if (owned) {
    parameters.push_back(Cell::Blob(kPublicOwner));
    parameters.push_back(Cell::Blob(kDemoUser));
  }
  return !main_.Run(sql, parameters).rows.empty();
}

// Returns the new row's id. The columns, the places and the parameters grow together and must stay
// in step.
Bytes Store::Insert(std::u16string_view table, const std::vector<std::pair<std::u16string, Cell>>& values) {
  const auto name = TableName(table);
  if (!name) throw ServerError(E_INVALIDARG, u"Die Tabelle \"" + std::u16string(table) + u"\" ist unbekannt.");
  const Bytes id = NewIdentifier();
  std::string columns = "RGUID";
  std::string places = "?1";
  std::vector<Cell> parameters{Cell::Blob(id)};
  bool owned = false;
  for (const auto& column : Columns(*name)) owned = owned || EqualsIgnoringAsciiCase(column, u"OWNERGUID");
  if (owned) {
    columns += ", OWNERGUID";
    parameters.push_back(Cell::Blob(kDemoUser));
    places += ", ?" + std::to_string(parameters.size());
  }
  for (const auto& [column, value] : values) {
    columns += ", " + QuoteIdentifier(column);
    parameters.push_back(value);
    // The size after the push is the new parameter's number: the first value is ?3 in a table with
    // owners and ?2 in one without.
    places += ", ?" + std::to_string(parameters.size());
  }
  main_.Run("INSERT INTO " + QuoteIdentifier(*name) + " (" + columns + ") VALUES (" + places + ")", parameters);
  return id;
}

// An id that matches no row changes nothing and raises no error.
void Store::Update(std::u16string_view table, const Bytes& id, std::u16string_view column, const Cell& value) {
  const auto name = TableName(table);
  if (!name) throw ServerError(E_INVALIDARG, u"Die Tabelle \"" + std::u16string(table) + u"\" ist unbekannt.");
  main_.Run("UPDATE " + QuoteIdentifier(*name) + " SET " + QuoteIdentifier(column) + " = ?1 WHERE RGUID = ?2",
            {value, Cell::Blob(id)});
}

}  // namespace refcrm
