// The CRM's data: an SQLite database (REFCRM_DB, default refcrm.db in the current folder), created from
// the embedded demo script when it holds no tables yet. One logged-on user, the demo user; the access
// scope limits reads to the demo user's own rows and public ones.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "refcrm/sqlite_connection.h"

namespace refcrm {

// The demo user's identifier, and the session value GetSessionInfo hands out.
extern const Bytes kDemoUser;
extern const Bytes kPublicOwner;
inline constexpr char16_t kSessionValue[] = u"SESSION-1";

// Upper-case hexadecimal digits, two per byte, without "0x".
std::u16string HexOf(const Bytes& bytes);

enum class ComponentKind { None, Form, EMailForm, View };

class Store {
 public:
  // The database of REFCRM_DB (or refcrm.db), created when missing. Throws ServerError.
  static std::shared_ptr<Store> OpenDefault();
  static std::shared_ptr<Store> Open(const std::u16string& path);
  static std::u16string DefaultPath();

  // A client's SELECT in the CRM's dialect, guarded; `scoped` limits the rows to the user's rights.
  ResultSet Select(std::u16string_view crmSql, bool scoped);

  // "AxForm" of a table: nullopt for an unknown table, else the column's value (text or null).
  std::optional<Cell> FormNameOf(std::u16string_view table);
  ComponentKind ComponentKindOf(std::u16string_view name);
  // The table whose form a component is; nullopt when it is no table's form.
  std::optional<std::u16string> TableOfForm(std::u16string_view formName);

  // The table's name as the database spells it, nullopt when there is none, and its columns.
  std::optional<std::u16string> TableName(std::u16string_view table);
  std::vector<std::u16string> Columns(std::u16string_view table);

  // Whether the record exists and the demo user may see it.
  bool IsVisible(std::u16string_view table, const Bytes& id);
  // Inserts a row owned by the demo user with a new identifier, which is returned.
  Bytes Insert(std::u16string_view table, const std::vector<std::pair<std::u16string, Cell>>& values);
  void Update(std::u16string_view table, const Bytes& id, std::u16string_view column, const Cell& value);

 private:
  explicit Store(std::u16string path, Connection connection);
  Connection& ScopedConnection();

  std::u16string path_;
  Connection main_;
  std::optional<Connection> scoped_;
  std::set<std::u16string> scopedTables_;  // lower case
};

}  // namespace refcrm
