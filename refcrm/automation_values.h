// Between automation values and database values: a result cell becomes what a CRM client expects
// (blobs a byte array with lower bound 0, texts BSTRs, integers VT_I4, reals VT_R8, null VT_NULL), and
// what a client passes in becomes something SQLite can store.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/variant.h"
#include "refcrm/sqlite_connection.h"

namespace refcrm {

Variant VariantOf(const Cell& cell);
// Throws ServerError (DISP_E_TYPEMISMATCH) for a value that cannot be stored.
Cell CellOf(const VARIANT& value);
// The bytes of a one-dimensional VT_ARRAY|VT_UI1 value; nullopt for anything else.
std::optional<Bytes> BytesOf(const VARIANT& value);
// yyyy-mm-dd hh:nn:ss.zzz, as the database keeps dates.
std::u16string DatabaseDate(DATE value);

// The name/value pairs of two parallel variant arrays. Empty, null and the missing-parameter marker
// stand for "no values"; anything else must be two one-dimensional variant arrays of equal length, whose
// names are texts. Throws ServerError otherwise.
std::vector<std::pair<std::u16string, Variant>> NameValuePairs(const VARIANT& names, const VARIANT& values);

}  // namespace refcrm
