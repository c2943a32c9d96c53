/*
 * Runs SQL through SQLite, copies the results into memory and turns failures into ServerError. The
 * server's own SQL goes straight through Execute or Run. A client's SQL goes through Guarded,
 * which puts an authorizer and resource bounds on the connection, prepares the statement, rejects
 * what is not a single read, and then either stops or reads the rows. Authorizer and bounds are
 * state of the connection, not of the statement, so they must come off again before the server's
 * own SQL runs there.
 */
#include "refcrm/sqlite_connection.h"

#include <sqlite3.h>

#include <chrono>
#include <string>
#include <utility>

#include "base/text.h"
#include "refcrm/server_error.h"

namespace refcrm {
namespace {

// Takes SQLite's message for the latest failed call, so it has to run before another call on the
// same connection replaces that message. A null handle means SQLite could not even allocate the
// connection.
[[noreturn]] void Throw(sqlite3* db, std::u16string_view context = {}) {
  std::u16string text(context);
  text += Utf8ToUtf16(db ? sqlite3_errmsg(db) : "out of memory");
  throw ServerError(E_FAIL, std::move(text));
}

// Owns one prepared statement and finalizes it in the destructor, so an exception from Bind or
// Materialise does not leak it.
class Statement {
 public:
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  // SQLite numbers parameters from 1, so parameters[0] goes to ?1. A list longer than the
  // statement's parameters fails with a range error and throws; parameters without a value stay
  // NULL.
  void Bind(const std::vector<Cell>& parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      const int index = static_cast<int>(i + 1);
      const Cell& cell = parameters[i];
      int rc = SQLITE_OK;
      switch (cell.type) {
        case Cell::Type::Null: rc = sqlite3_bind_null(stmt_, index); break;
        case Cell::Type::Integer: rc = sqlite3_bind_int64(stmt_, index, cell.integer); break;
        case Cell::Type::Real: rc = sqlite3_bind_double(stmt_, index, cell.real); break;
        case Cell::Type::Text: {
          const std::string utf8 = Utf16ToUtf8(cell.text);
          // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is gone at
          // the end of this case, before the statement is stepped.
          rc = sqlite3_bind_text(stmt_, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
          break;
        }
        case Cell::Type::Blob:
          rc = sqlite3_bind_blob(stmt_, index, cell.blob.data(), static_cast<int>(cell.blob.size()), SQLITE_TRANSIENT);
          break;
      }
      if (rc != SQLITE_OK) Throw(db_);
    }
  }

  // Reads every row; with `bounded`, within the row and size bounds of a client's query.
  ResultSet Materialise(bool bounded = false) {
    ResultSet result;
    std::size_t bytes = 0;
    const int count = sqlite3_column_count(stmt_);
    for (int c = 0; c < count; ++c) {
      const char* name = sqlite3_column_name(stmt_, c);
      result.columns.push_back(Utf8ToUtf16(name ? name : ""));
    }
    for (;;) {
      const int rc = sqlite3_step(stmt_);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) Throw(db_);
      // Tested when a further row has arrived, so a result of exactly 10,000 rows passes and the
      // 10,001st row throws.
      if (bounded && result.rows.size() == QueryBounds::kMaxRows)
        throw ServerError(E_FAIL, u"Die Abfrage liefert mehr als " +
                                      Utf8ToUtf16(std::to_string(QueryBounds::kMaxRows)) + u" Zeilen.");
      std::vector<Cell> row;
      row.reserve(static_cast<std::size_t>(count));
      for (int c = 0; c < count; ++c) {
        // The size is added before the value is copied, so the cell that takes the total over 8 <<
        // 20 = 8,388,608 bytes is refused without being copied. Counting sizeof(Cell) makes rows
        // of NULLs or numbers use up the bound too.
        bytes += sizeof(Cell) + static_cast<std::size_t>(sqlite3_column_bytes(stmt_, c));
        if (bounded && bytes > QueryBounds::kMaxResultBytes)
          throw ServerError(E_FAIL, u"Die Abfrage liefert mehr als " +
                                        Utf8ToUtf16(std::to_string(QueryBounds::kMaxResultBytes >> 20)) +
                                        u" MB Daten.");
        row.push_back(Column(c));
      }
      result.rows.push_back(std::move(row));
    }
    return result;
  }

 private:
  // Copies the value out, because SQLite's pointers to text and blobs hold good only until the
  // next step or finalize.
  Cell Column(int c) {
    switch (sqlite3_column_type(stmt_, c)) {
      case SQLITE_INTEGER: return Cell::Integer(sqlite3_column_int64(stmt_, c));
      case SQLITE_FLOAT: return Cell::Real(sqlite3_column_double(stmt_, c));
      case SQLITE_TEXT: {
        // The text is fetched before its length, so the length is that of the UTF-8 form. Using
        // the length keeps text with embedded zero characters whole.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
        return Cell::Text(
            Utf8ToUtf16(std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, c)))));
      }
      case SQLITE_BLOB: {
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, c));
        return Cell::Blob(Bytes(data, data + sqlite3_column_bytes(stmt_, c)));
      }
      default: return Cell::Null();
    }
  }

  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

// What a client's statement may do while it is prepared: read and compute with allowed functions,
// nothing else. Reading a scoped table is only allowed from inside a view (the scope's view), never at
// the top level.
struct ReadOnlyPolicy {
  // Borrowed and in lower case; it must outlive the preparation that uses this policy.
  const std::set<std::u16string>* scopedTables;
  // Tells a refused direct read of a scoped table from a refused write, since SQLite reports both
  // as SQLITE_AUTH.
  bool scopeBypassed = false;
  // The first function refused, kept for the error text; empty when none was.
  std::string refusedFunction;
};

// SQLite calls this while it prepares a statement, once for each action the statement needs;
// SQLITE_DENY makes the preparation fail. The meaning of the arguments depends on the action: the
// function's name is in arg2, the table that is read in arg1.
int Authorize(void* context, int action, const char* arg1, const char* arg2, const char* database, const char* view) {
  auto* policy = static_cast<ReadOnlyPolicy*>(context);
  switch (action) {
    case SQLITE_FUNCTION:
      if (arg2 && IsAllowedFunction(arg2)) return SQLITE_OK;
      if (policy->refusedFunction.empty()) policy->refusedFunction = arg2 ? arg2 : "";
      return SQLITE_DENY;
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE: return SQLITE_OK;
    case SQLITE_READ:
      // A null view means the client's statement names the table itself. With a scoped table T,
      // "SELECT * FROM T" finds the temporary view, whose own read of main.T arrives with view set
      // and passes; "SELECT * FROM main.T" arrives without a view and is denied.
      if (!view && database && std::string_view(database) == "main" && arg1 &&
          policy->scopedTables->count(AsciiLower(Utf8ToUtf16(arg1)))) {
        policy->scopeBypassed = true;
        return SQLITE_DENY;
      }
      return SQLITE_OK;
    default: return SQLITE_DENY;
  }
}

// QueryBounds on a connection for as long as a client's statement lives; the connection's own limits
// come back afterwards, for the server's own statements.
class BoundedRun {
 public:
  // sqlite3_limit sets the new limit and returns the old one, which is kept for the destructor.
  // The deadline starts here, so preparing the statement counts against it too.
  explicit BoundedRun(sqlite3* db)
      : db_(db),
        lengthLimit_(sqlite3_limit(db, SQLITE_LIMIT_LENGTH, QueryBounds::kMaxValueBytes)),
        patternLimit_(sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, QueryBounds::kMaxPatternBytes)),
        deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(QueryBounds::kMaxMilliseconds)) {
    // SQLite keeps the pointer to this object, so the object must stay where it is; that is why it
    // cannot be copied.
    sqlite3_progress_handler(db, QueryBounds::kProgressInterval, &BoundedRun::Progress, this);
  }
  BoundedRun(const BoundedRun&) = delete;
  BoundedRun& operator=(const BoundedRun&) = delete;
  ~BoundedRun() {
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    sqlite3_limit(db_, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, patternLimit_);
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, lengthLimit_);
  }

  bool Exceeded() const { return exceeded_; }

 private:
  // A result other than zero makes SQLite interrupt the running statement. With steps of 1000,
  // call 4000 reaches 4,000,000 and still passes; call 4001 goes over. Once set, exceeded_ stays
  // set, so Guarded can ask for the cause afterwards.
  static int Progress(void* context) {
    auto* run = static_cast<BoundedRun*>(context);
    run->instructions_ += QueryBounds::kProgressInterval;
    if (run->instructions_ > QueryBounds::kMaxInstructions || std::chrono::steady_clock::now() > run->deadline_)
      run->exceeded_ = true;
    return run->exceeded_ ? 1 : 0;
  }

  sqlite3* db_;
  int lengthLimit_;
  int patternLimit_;
  std::chrono::steady_clock::time_point deadline_;
  long long instructions_ = 0;
  bool exceeded_ = false;
};

constexpr std::string_view kAllowedFunctions[] = {
    // text and numbers
    "abs", "char", "coalesce", "glob", "hex", "ifnull", "iif", "instr", "length", "like", "likelihood", "likely",
    "lower", "ltrim", "max", "min", "nullif", "quote", "replace", "round", "rtrim", "sign", "substr", "substring",
    "trim", "typeof", "unicode", "unlikely", "upper",
    // date and time
    "date", "datetime", "julianday", "strftime", "time", "unixepoch",
    // aggregates
    "avg", "count", "group_concat", "sum", "total"};

// Every launcher that starts writes, and each waits for the others' writes rather than fail the user's
// call: on a busy machine fifty launchers at once were seen to take 40 s, so the wait is far longer.
constexpr int kBusyTimeoutMilliseconds = 180'000;

// An empty tail is blank too. Comments are not recognised here; Guarded lets SQLite judge those.
bool IsBlank(std::string_view tail) {
  return tail.find_first_not_of(" \t\r\n;") == std::string_view::npos;
}

}  // namespace

// SQL function names ignore case, so COUNT is lowered to "count" before it is compared with the
// list.
bool IsAllowedFunction(std::string_view name) {
  const std::string lower = Utf16ToUtf8(AsciiLower(Utf8ToUtf16(name)));
  for (const std::string_view allowed : kAllowedFunctions)
    if (lower == allowed) return true;
  return false;
}

Connection Connection::Open(const std::u16string& path, bool readOnly) {
  Connection connection;
  const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  // SQLite usually hands back a handle even when opening fails. It is stored in connection at
  // once, so Throw can read its message and the destructor then closes it.
  const int rc = sqlite3_open_v2(Utf16ToUtf8(path).c_str(), &connection.db_, flags, nullptr);
  if (rc != SQLITE_OK) Throw(connection.db_, u"Die Datenbank \"" + path + u"\" kann nicht geöffnet werden: ");
  sqlite3_busy_timeout(connection.db_, kBusyTimeoutMilliseconds);
  sqlite3_extended_result_codes(connection.db_, 1);
  // This limit belongs to the whole process, not to this connection: all open connections share
  // the 32 MB.
  sqlite3_hard_heap_limit64(QueryBounds::kMaxHeapBytes);
  connection.Execute("PRAGMA temp_store = MEMORY");
  return connection;
}

// The source is left with null, so its destructor closes nothing.
Connection::Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  // Without this test, assigning a connection to itself would close the handle and then keep using
  // it.
  if (this != &other) {
    sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

Connection::~Connection() {
  sqlite3_close_v2(db_);
}

// Statements run in order up to the first failure, and those before it keep their effect unless a
// transaction is rolled back. The copy supplies the terminating zero that sqlite3_exec needs.
void Connection::Execute(std::string_view sql) {
  char* message = nullptr;
  const std::string text(sql);
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::u16string error = Utf8ToUtf16(message ? message : sqlite3_errmsg(db_));
    sqlite3_free(message);
    throw ServerError(E_FAIL, std::move(error));
  }
}

// Compiles the first statement in sql and ignores anything behind it. INSERT and UPDATE work as
// well: stepping them in Materialise carries them out and gives no rows.
ResultSet Connection::Run(std::string_view sql, const std::vector<Cell>& parameters) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) Throw(db_);
  Statement statement(db_, stmt);
  statement.Bind(parameters);
  return statement.Materialise();
}

ResultSet Connection::Query(std::u16string_view sql, const std::set<std::u16string>& scopedTables) {
  return Guarded(sql, scopedTables, true);
}

void Connection::Check(std::u16string_view sql, const std::set<std::u16string>& scopedTables) {
  Guarded(sql, scopedTables, false);
}

// The order of the locals matters, as they are destroyed in reverse: the statement is finalized
// first, then the authorizer is removed, then the bounds, and last the policy the authorizer
// points to.
ResultSet Connection::Guarded(std::u16string_view sql, const std::set<std::u16string>& scopedTables, bool run) {
  const std::string utf8 = Utf16ToUtf8(sql);
  ReadOnlyPolicy policy{&scopedTables, false, {}};
  BoundedRun bounds(db_);
  sqlite3_set_authorizer(db_, Authorize, &policy);
  struct Unset {
    sqlite3* db;
    ~Unset() { sqlite3_set_authorizer(db, nullptr, nullptr); }
  } unset{db_};

  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v2(db_, utf8.data(), static_cast<int>(utf8.size()), &stmt, &tail);
  // SQLite reports a refused function as a plain error, so the policy says what happened.
  if (rc != SQLITE_OK && !policy.refusedFunction.empty())
    throw ServerError(E_ACCESSDENIED,
                      u"Die SQL-Funktion \"" + Utf8ToUtf16(policy.refusedFunction) + u"\" ist nicht erlaubt.");
  if (rc == SQLITE_AUTH) {
    if (policy.scopeBypassed)
      throw ServerError(E_ACCESSDENIED, u"Zugriff verweigert: " + Utf8ToUtf16(sqlite3_errmsg(db_)));
    throw ServerError(E_ACCESSDENIED, u"Nur lesende SQL-Anweisungen sind erlaubt.");
  }
  if (rc != SQLITE_OK) Throw(db_);
  // Empty text or a lone comment prepares without an error but gives no statement.
  if (!stmt) throw ServerError(E_INVALIDARG, u"Die SQL-Anweisung ist leer.");
  Statement statement(db_, stmt);

  // The tail points into utf8, just past the first statement. For "SELECT 1; -- x" the rest
  // prepares to nothing and is accepted; for "SELECT 1; SELECT 2" it gives a second statement and
  // is refused.
  const std::string_view rest(tail, static_cast<std::size_t>(utf8.data() + utf8.size() - tail));
  // Anything else after the statement must prepare to nothing (comments, semicolons).
  if (!IsBlank(rest)) {
    sqlite3_stmt* second = nullptr;
    const int rc2 = sqlite3_prepare_v2(db_, rest.data(), static_cast<int>(rest.size()), &second, nullptr);
    sqlite3_finalize(second);
    if (rc2 != SQLITE_OK || second) throw ServerError(E_INVALIDARG, u"Nur eine SQL-Anweisung ist erlaubt.");
  }
  // SQLite's own verdict on the prepared statement, in addition to the authorizer's.
  if (!sqlite3_stmt_readonly(stmt)) throw ServerError(E_ACCESSDENIED, u"Nur lesende SQL-Anweisungen sind erlaubt.");
  if (!run) return {};
  try {
    return statement.Materialise(true);
  } catch (const ServerError&) {
    // Reaching the heap limit shows up as SQLITE_NOMEM and is tested first. An interrupt by the
    // progress handler shows in Exceeded; any other error, such as too many rows, goes on
    // unchanged.
    if (sqlite3_errcode(db_) == SQLITE_NOMEM)
      throw ServerError(E_OUTOFMEMORY, u"Die Abfrage braucht mehr als " +
                                           Utf8ToUtf16(std::to_string(QueryBounds::kMaxHeapBytes >> 20)) +
                                           u" MB Speicher.");
    if (!bounds.Exceeded()) throw;
    throw ServerError(E_FAIL, u"Die Abfrage wurde abgebrochen: sie braucht mehr als " +
                                  Utf8ToUtf16(std::to_string(QueryBounds::kMaxInstructions / 1'000'000)) +
                                  u" Millionen Schritte oder " +
                                  Utf8ToUtf16(std::to_string(QueryBounds::kMaxMilliseconds)) + u" ms.");
  }
}

// Uses an empty table set, so reading a scoped table directly is not mistaken for a write.
// Whatever the authorizer denies with SQLITE_AUTH counts as a write, ATTACH included; SQL with a
// syntax error does not.
bool Connection::Writes(std::u16string_view sql) {
  const std::string utf8 = Utf16ToUtf8(sql);
  const std::set<std::u16string> none;
  ReadOnlyPolicy policy{&none, false, {}};
  sqlite3_set_authorizer(db_, Authorize, &policy);
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(db_, utf8.data(), static_cast<int>(utf8.size()), &stmt, nullptr);
  const bool writes = rc == SQLITE_AUTH || (rc == SQLITE_OK && stmt && !sqlite3_stmt_readonly(stmt));
  sqlite3_finalize(stmt);
  sqlite3_set_authorizer(db_, nullptr, nullptr);
  return writes;
}

// A quote inside the name is doubled: a"b becomes "a""b". Going byte by byte is sound because no
// byte of a multi-byte UTF-8 character equals the quote.
std::string QuoteIdentifier(std::u16string_view name) {
  std::string out = "\"";
  for (const char c : Utf16ToUtf8(name)) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace refcrm
