// A small owning layer over SQLite: a connection, statements run to completion into memory, and the
// guarded path for SQL that comes from a client.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace refcrm {

using Bytes = std::vector<std::uint8_t>;

// One value of a result row, or of a parameter.
struct Cell {
  enum class Type { Null, Integer, Real, Text, Blob };
  Type type = Type::Null;
  std::int64_t integer = 0;
  double real = 0;
  std::u16string text;
  Bytes blob;

  static Cell Null() { return {}; }
  static Cell Integer(std::int64_t value) { return {Type::Integer, value, 0, {}, {}}; }
  static Cell Real(double value) { return {Type::Real, 0, value, {}, {}}; }
  static Cell Text(std::u16string value) { return {Type::Text, 0, 0, std::move(value), {}}; }
  static Cell Blob(Bytes value) { return {Type::Blob, 0, 0, {}, std::move(value)}; }
};

struct ResultSet {
  std::vector<std::u16string> columns;
  std::vector<std::vector<Cell>> rows;
};

// What a client's statement may cost. A real CRM bounds its queries; so does this one, so that a filter
// from a link can neither run for ever nor fill the memory. Over a bound the query fails with a text.
struct QueryBounds {
  // VM instructions, counted by the progress handler in steps of kProgressInterval.
  static constexpr int kProgressInterval = 1000;
  static constexpr long long kMaxInstructions = 4'000'000;
  // Wall-clock backstop for what the instruction count cannot see (a long call inside one instruction).
  static constexpr int kMaxMilliseconds = 5000;
  // Rows read into memory, and their cells' size (payload plus the cell itself).
  static constexpr std::size_t kMaxRows = 10'000;
  static constexpr std::size_t kMaxResultBytes = 8u << 20;
  // SQLite's limits while the statement is prepared and run: the longest text or blob a statement may
  // make, and the longest LIKE or GLOB pattern.
  static constexpr int kMaxValueBytes = 1'000'000;
  static constexpr int kMaxPatternBytes = 200;
  // SQLite's own memory in this process (its hard heap limit); temporary tables and sorts stay in memory
  // (temp_store), so a large sort fails here instead of filling the disk.
  static constexpr long long kMaxHeapBytes = 32ll << 20;
};

// The SQL functions a client's statement may call (lower case): core text, number, date-time and
// aggregate functions. Anything else (fts3_tokenizer, load_extension, sqlite_*, randomblob, zeroblob,
// printf, whose repeat count makes a large value in one call, ...) is refused.
bool IsAllowedFunction(std::string_view name);

class Connection {
 public:
  // Throws ServerError with SQLite's message when the file cannot be opened.
  static Connection Open(const std::u16string& path, bool readOnly);

  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  ~Connection();

  // The server's own SQL: any number of statements, no results.
  void Execute(std::string_view sql);
  // The server's own SQL: one statement with parameters ?1, ?2, ...
  ResultSet Run(std::string_view sql, const std::vector<Cell>& parameters = {});

  // A client's SQL: exactly one statement that only reads and calls allowed functions, refused otherwise,
  // run within QueryBounds. Tables named in `scopedTables` may only be read through the temporary views of
  // the same name that limit them.
  ResultSet Query(std::u16string_view sql, const std::set<std::u16string>& scopedTables = {});
  // The same guard without running anything: throws as Query does for SQL it refuses.
  void Check(std::u16string_view sql, const std::set<std::u16string>& scopedTables = {});
  // Whether the first statement of a client's SQL would write (prepared only, never run).
  bool Writes(std::u16string_view sql);

 private:
  ResultSet Guarded(std::u16string_view sql, const std::set<std::u16string>& scopedTables, bool run);

  sqlite3* db_ = nullptr;
};

// "name" quoted as an SQL identifier.
std::string QuoteIdentifier(std::u16string_view name);

}  // namespace refcrm
