#include "platform/profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/text.h"

namespace platform {
namespace {

constexpr std::size_t kMaxValueLength = 2047;

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// UTF-8 with or without a byte-order mark; UTF-16LE when the file starts with its byte-order mark, as an
// INI file written by a Windows editor may.
bool ReadText(const std::u16string& path, std::u16string& text) {
  // Read with the system's calls: a file stream would set up the C++ locale machinery, which costs a
  // start without a link more than everything else it does.
  const int file = open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(file, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(file);
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    text.clear();
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return true;
  }
  std::string_view utf8(bytes);
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
  text = Utf8ToUtf16(utf8);
  return true;
}

std::u16string Unquote(std::u16string_view value) {
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::u16string(value.substr(0, kMaxValueLength));
}

}  // namespace

std::u16string ReadProfileString(std::u16string_view iniPath, std::u16string_view section, std::u16string_view key,
                                 std::u16string_view defaultValue) {
  std::u16string text;
  if (!ReadText(std::u16string(iniPath), text)) return std::u16string(defaultValue);

  bool inSection = false;
  bool sectionSeen = false;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string_view line = Trim(std::u16string_view(text).substr(start, end - start));
    start = end + 1;

    if (line.empty() || line.front() == u';') continue;
    if (line.front() == u'[') {
      // Only the first section of that name counts.
      if (inSection) break;
      const std::size_t close = line.find(u']');
      const std::u16string_view name =
          Trim(line.substr(1, close == std::u16string_view::npos ? line.size() - 1 : close - 1));
      inSection = !sectionSeen && EqualsIgnoringAsciiCase(name, section);
      sectionSeen = sectionSeen || inSection;
      continue;
    }
    if (!inSection) continue;
    const std::size_t equals = line.find(u'=');
    if (equals == std::u16string_view::npos) continue;
    if (EqualsIgnoringAsciiCase(Trim(line.substr(0, equals)), key)) return Unquote(Trim(line.substr(equals + 1)));
  }
  return std::u16string(defaultValue);
}

}  // namespace platform
