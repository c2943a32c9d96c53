/*
 * Splits, joins and compares paths as text without asking the file system, taking both separators
 * on every platform.
 */
#include "calllink/paths.h"

#include "base/text.h"

namespace calllink {
namespace {

constexpr char16_t kSeparators[] = u"\\/";

}  // namespace

std::u16string FolderOf(std::u16string_view path) {
  const std::size_t slash = path.find_last_of(kSeparators);
  if (slash == std::u16string_view::npos) return {};
  // Keep the root's own separator: "/" and "C:\" are folders in their own right.
  if (slash == 0 || (slash == 2 && path[1] == u':')) return std::u16string(path.substr(0, slash + 1));
  return std::u16string(path.substr(0, slash));
}

std::u16string FileNameOf(std::u16string_view path) {
  const std::size_t slash = path.find_last_of(kSeparators);
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::u16string JoinPath(std::u16string_view folder, std::u16string_view name) {
  std::u16string path(folder);
  if (path.empty()) return std::u16string(name);
  // A backslash or a drive colon marks a Windows folder: "C:" and "a" give "C:\a", while "srv" and
  // "a" give "srv/a".
  const bool windows = path.find(u'\\') != std::u16string::npos || (path.size() >= 2 && path[1] == u':');
  const char16_t separator = windows ? u'\\' : u'/';
  if (path.back() != u'\\' && path.back() != u'/') path += separator;
  return path + std::u16string(name);
}

bool IsAbsolutePath(std::u16string_view path) {
  // A drive alone is not enough: "C:a" is relative to the current folder of drive C.
  if (path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/')) return true;
  return !path.empty() && (path[0] == u'\\' || path[0] == u'/');
}

bool SamePath(std::u16string_view a, std::u16string_view b) {
  // Comparing lengths first is enough since characters are matched one to one; ".." and doubled
  // separators are not resolved, so "a\b" differs from "a\\b".
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char16_t x = a[i] == u'/' ? u'\\' : AsciiToLower(a[i]);
    const char16_t y = b[i] == u'/' ? u'\\' : AsciiToLower(b[i]);
    if (x != y) return false;
  }
  return true;
}

}  // namespace calllink
