#include "platform/profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "base/text.h"
#include "platform/os_error.h"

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

// Reads the file's bytes with the system's calls (a file stream would set up the C++ locale machinery,
// which costs a start without a link more than everything else it does). 0 when read, else the errno.
int ReadBytes(const std::u16string& path, std::string& bytes) {
  const int file = open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return errno;
  char buffer[4096];
  int failure = 0;
  for (;;) {
    const ssize_t got = read(file, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failure = errno;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(file);
  return failure;
}

// UTF-8 with or without a byte-order mark; UTF-16LE when the file starts with its byte-order mark, as an
// INI file written by a Windows editor may.
void DecodeText(const std::string& bytes, std::u16string& text) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    text.clear();
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return;
  }
  std::string_view utf8(bytes);
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
  text = Utf8ToUtf16(utf8);
}

bool ReadText(const std::u16string& path, std::u16string& text) {
  std::string bytes;
  if (ReadBytes(path, bytes) != 0) return false;
  DecodeText(bytes, text);
  return true;
}

// Calls `visit(sectionName)` for each section line and `visit(key, value, inSection)` for each key line
// of the whole text, in order; stops when `visit` returns false.
template <typename SectionVisit, typename KeyVisit>
void WalkLines(std::u16string_view text, SectionVisit&& onSection, KeyVisit&& onKey) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string_view line = Trim(text.substr(start, end - start));
    start = end + 1;

    if (line.empty() || line.front() == u';') continue;
    if (line.front() == u'[') {
      const std::size_t close = line.find(u']');
      if (!onSection(Trim(line.substr(1, close == std::u16string_view::npos ? line.size() - 1 : close - 1)))) return;
      continue;
    }
    const std::size_t equals = line.find(u'=');
    const bool go = equals == std::u16string_view::npos
                        ? onKey(line, std::u16string_view(), false)
                        : onKey(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), true);
    if (!go) return;
  }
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

  // Only the first section of that name counts.
  bool inSection = false;
  bool sectionSeen = false;
  std::optional<std::u16string> found;
  WalkLines(
      text,
      [&](std::u16string_view name) {
        if (inSection) return false;
        inSection = !sectionSeen && EqualsIgnoringAsciiCase(name, section);
        sectionSeen = sectionSeen || inSection;
        return true;
      },
      [&](std::u16string_view name, std::u16string_view value, bool hasEquals) {
        if (!inSection || !hasEquals || !EqualsIgnoringAsciiCase(name, key)) return true;
        found = Unquote(value);
        return false;
      });
  return found ? *found : std::u16string(defaultValue);
}

ProfileSection ReadProfileSection(std::u16string_view iniPath, std::u16string_view section) {
  ProfileSection result;
  std::string bytes;
  int failure = 0;
  for (int attempt = 0; attempt <= kProfileRetries; ++attempt) {
    bytes.clear();
    failure = ReadBytes(std::u16string(iniPath), bytes);
    if (failure == 0 || failure == ENOENT || failure == ENOTDIR) break;
    const timespec delay{0, kProfileRetryDelayMs * 1000000L};
    nanosleep(&delay, nullptr);
  }
  if (failure == ENOENT || failure == ENOTDIR) return result;
  if (failure != 0) {
    result.state = ProfileSection::State::kUnreadable;
    result.reason = OsErrorMessage(static_cast<unsigned long>(failure));
    return result;
  }
  result.state = ProfileSection::State::kRead;
  std::u16string text;
  DecodeText(bytes, text);
  bool inSection = false;
  bool sectionSeen = false;
  WalkLines(
      text,
      [&](std::u16string_view name) {
        result.sectionNames.emplace_back(name);
        inSection = !sectionSeen && EqualsIgnoringAsciiCase(name, section);
        sectionSeen = sectionSeen || inSection;
        return true;
      },
      [&](std::u16string_view name, std::u16string_view value, bool hasEquals) {
        // The system's profile reader lists no key for a line without "=".
        if (!inSection || !hasEquals) return true;
        for (const auto& entry : result.entries)
          if (EqualsIgnoringAsciiCase(entry.first, name)) return true;
        result.entries.emplace_back(std::u16string(name), Unquote(value));
        return true;
      });
  return result;
}

}  // namespace platform
