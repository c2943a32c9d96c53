#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/text.h"
#include "platform/os_error.h"

namespace platform {
namespace {

std::u16string Describe(const char16_t* what, std::u16string_view path, int code) {
  return std::u16string(what) + u" \"" + std::u16string(path) + u"\". " +
         OsErrorMessage(static_cast<unsigned long>(code));
}

}  // namespace

bool FileExists(std::u16string_view path) {
  struct stat info {};
  // stat follows symbolic links, so a link to nothing counts as missing; whatever exists and is
  // not a directory counts as a file.
  return stat(Utf16ToUtf8(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(std::u16string_view path) {
  struct stat info {};
  return stat(Utf16ToUtf8(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::string> ReadFileStart(std::u16string_view path, std::size_t count) {
  const int file = open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  std::string bytes(count, '\0');
  std::size_t got = 0;
  bool failed = false;
  while (got < count) {
    const ssize_t now = read(file, bytes.data() + got, count - got);
    if (now < 0 && errno == EINTR) continue;
    if (now < 0) failed = true;
    // Zero is the end of the file. The loop is needed because read may deliver less than asked
    // before that.
    if (now <= 0) break;
    got += static_cast<std::size_t>(now);
  }
  close(file);
  if (failed) return std::nullopt;
  // Cuts the unused tail: asking for 64 bytes of a 10-byte file gives 10, and an empty file gives
  // an empty string, not nullopt.
  bytes.resize(got);
  return bytes;
}

std::optional<std::string> ReadWholeFile(std::u16string_view path, std::u16string* error) {
  const int file = open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    if (error != nullptr) *error = Describe(u"Cannot open file", path, errno);
    return std::nullopt;
  }
  std::string bytes;
  struct stat info {};
  if (fstat(file, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  int code = 0;
  for (;;) {
    const ssize_t now = read(file, buffer, sizeof buffer);
    if (now < 0 && errno == EINTR) continue;
    if (now < 0) code = errno;
    if (now <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(now));
  }
  close(file);
  if (code != 0) {
    if (error != nullptr) *error = Describe(u"Cannot read file", path, code);
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::vector<FolderEntry>> ListFolder(std::u16string_view path, std::u16string* error) {
  const std::string name = Utf16ToUtf8(path);
  DIR* folder = opendir(name.c_str());
  if (folder == nullptr) {
    if (error != nullptr) *error = Describe(u"Cannot list folder", path, errno);
    return std::nullopt;
  }
  std::vector<FolderEntry> entries;
  while (const dirent* entry = readdir(folder)) {
    const std::string_view entryName = entry->d_name;
    if (entryName == "." || entryName == "..") continue;
    FolderEntry out;
    out.name = Utf8ToUtf16(entryName);
    if (entry->d_type == DT_DIR) {
      out.isFolder = true;
    } else if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat info {};
      const std::string full = name + "/" + std::string(entryName);
      out.isFolder = stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    entries.push_back(std::move(out));
  }
  closedir(folder);
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

bool CanAppendToFile(std::u16string_view path, std::u16string* error) {
  const std::string name = Utf16ToUtf8(path);
  int file = open(name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  bool created = false;
  if (file < 0 && errno == ENOENT) {
    // O_EXCL lets this open succeed only if it creates the file, so one that another process made
    // first is not taken for the test's own and deleted.
    file = open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    created = file >= 0;
  }
  if (file < 0) {
    if (error != nullptr) *error = Describe(u"Cannot open file", path, errno);
    return false;
  }
  close(file);
  if (created) unlink(name.c_str());
  return true;
}

// O_APPEND puts each single write at the end of the file as one piece, whoever else writes to it.
bool AppendToFile(std::u16string_view path, std::string_view bytes, std::u16string* error) {
  const int file = open(Utf16ToUtf8(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (file < 0) {
    if (error != nullptr) *error = Describe(u"Cannot open file", path, errno);
    return false;
  }
  ssize_t written;
  do {
    written = write(file, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  // Saved before close, which may change errno. A short write sets no errno, so it is reported as
  // a full disk.
  const int code = written < 0 ? errno : ENOSPC;
  close(file);
  if (written < 0 || static_cast<std::size_t>(written) != bytes.size()) {
    if (error != nullptr) *error = Describe(u"Cannot write to file", path, code);
    return false;
  }
  return true;
}

}  // namespace platform
