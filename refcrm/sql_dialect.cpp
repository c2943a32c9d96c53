#include "refcrm/sql_dialect.h"

#include "base/hex.h"

namespace refcrm {
namespace {

bool IsWordChar(char16_t c) {
  return c == u'_' || c == u'$' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
         c >= 0x80;
}

// The index just past a quoted part that starts at `start` and ends with `close`; a doubled closing
// character inside stands for itself.
std::size_t SkipQuoted(std::u16string_view sql, std::size_t start, char16_t close) {
  std::size_t i = start + 1;
  while (i < sql.size()) {
    if (sql[i] == close) {
      if (i + 1 < sql.size() && sql[i + 1] == close && close != u']') {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return sql.size();
}

}  // namespace

std::u16string RewriteBinaryLiterals(std::u16string_view sql) {
  std::u16string out;
  out.reserve(sql.size() + 8);
  std::size_t i = 0;
  while (i < sql.size()) {
    const char16_t c = sql[i];
    std::size_t end = i + 1;
    if (c == u'\'' || c == u'"' || c == u'`') {
      end = SkipQuoted(sql, i, c);
    } else if (c == u'[') {
      end = SkipQuoted(sql, i, u']');
    } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
      end = sql.find(u'\n', i);
      end = end == std::u16string_view::npos ? sql.size() : end + 1;
    } else if (c == u'/' && i + 1 < sql.size() && sql[i + 1] == u'*') {
      end = sql.find(u"*/", i + 2);
      end = end == std::u16string_view::npos ? sql.size() : end + 2;
    } else if (IsWordChar(c)) {
      // A whole word or number; only one that is exactly 0x<hex digits> is a binary literal.
      while (end < sql.size() && IsWordChar(sql[end])) ++end;
      const std::u16string_view word = sql.substr(i, end - i);
      bool binary = word.size() > 2 && word[0] == u'0' && (word[1] == u'x' || word[1] == u'X');
      for (std::size_t k = 2; binary && k < word.size(); ++k) binary = HexDigitValue(word[k]) >= 0;
      if (binary) {
        out += u"X'";
        out += word.substr(2);
        out += u'\'';
        i = end;
        continue;
      }
    }
    out += sql.substr(i, end - i);
    i = end;
  }
  return out;
}

}  // namespace refcrm
