// The CRM's SQL dialect writes binary values as 0x0A1B; SQLite wants X'0A1B'. The rewrite leaves
// string literals, quoted identifiers and comments alone, and does not touch a "0x" inside a word.
#pragma once

#include <string>
#include <string_view>

namespace refcrm {

std::u16string RewriteBinaryLiterals(std::u16string_view sql);

}  // namespace refcrm
