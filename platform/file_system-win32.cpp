#include "platform/file_system.h"

#include <windows.h>

#include <algorithm>

#include "platform/os_error.h"
#include "platform/text.h"

namespace platform {
namespace {

constexpr int kSharingRetries = 50;
constexpr DWORD kSharingRetryDelayMs = 20;

std::u16string Describe(const char16_t* what, const std::u16string& path, DWORD code) {
  return std::u16string(what) + u" \"" + path + u"\". " + OsErrorMessage(code);
}

}  // namespace

bool FileExists(std::u16string_view path) {
  const DWORD attributes = GetFileAttributesW(AsWide(std::u16string(path).c_str()));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(std::u16string_view path) {
  const DWORD attributes = GetFileAttributesW(AsWide(std::u16string(path).c_str()));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<std::string> ReadFileStart(std::u16string_view path, std::size_t count) {
  HANDLE file = CreateFileW(AsWide(std::u16string(path).c_str()), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes(count, '\0');
  std::size_t got = 0;
  bool failed = false;
  while (got < count) {
    DWORD now = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - got, 1u << 30));
    if (!ReadFile(file, bytes.data() + got, chunk, &now, nullptr)) failed = true;
    if (failed || now == 0) break;
    got += now;
  }
  CloseHandle(file);
  if (failed) return std::nullopt;
  bytes.resize(got);
  return bytes;
}

std::optional<std::string> ReadWholeFile(std::u16string_view path, std::u16string* error) {
  const std::u16string name(path);
  HANDLE file = CreateFileW(AsWide(name.c_str()), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (error != nullptr) *error = Describe(u"Cannot open file", name, GetLastError());
    return std::nullopt;
  }
  std::string bytes;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0) bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  char buffer[65536];
  DWORD code = ERROR_SUCCESS;
  for (;;) {
    DWORD now = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &now, nullptr)) {
      code = GetLastError();
      break;
    }
    if (now == 0) break;
    bytes.append(buffer, now);
  }
  CloseHandle(file);
  if (code != ERROR_SUCCESS) {
    if (error != nullptr) *error = Describe(u"Cannot read file", name, code);
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::vector<FolderEntry>> ListFolder(std::u16string_view path, std::u16string* error) {
  const std::u16string name(path);
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(AsWide((name + u"\\*").c_str()), &found);
  if (search == INVALID_HANDLE_VALUE) {
    if (error != nullptr) *error = Describe(u"Cannot list folder", name, GetLastError());
    return std::nullopt;
  }
  std::vector<FolderEntry> entries;
  do {
    const std::u16string entryName(AsU16(found.cFileName));
    if (entryName == u"." || entryName == u"..") continue;
    entries.push_back({entryName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

bool CanAppendToFile(std::u16string_view path, std::u16string* error) {
  const std::u16string name(path);
  HANDLE file = CreateFileW(AsWide(name.c_str()), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (error != nullptr) *error = Describe(u"Cannot open file", name, GetLastError());
    return false;
  }
  const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
  CloseHandle(file);
  if (created) DeleteFileW(AsWide(name.c_str()));
  return true;
}

// FILE_APPEND_DATA makes every write land at the end of the file as one piece, even with other
// writers; sharing lets them all hold the file at once. A program that opened the file without sharing
// blocks us only briefly, hence the retry.
bool AppendToFile(std::u16string_view path, std::string_view bytes, std::u16string* error) {
  const std::u16string name(path);
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD code = ERROR_SUCCESS;
  for (int attempt = 0; attempt <= kSharingRetries; ++attempt) {
    file = CreateFileW(AsWide(name.c_str()), FILE_APPEND_DATA | FILE_READ_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) break;
    code = GetLastError();
    if (code != ERROR_SHARING_VIOLATION) break;
    Sleep(kSharingRetryDelayMs);
  }
  if (file == INVALID_HANDLE_VALUE) {
    if (error != nullptr) *error = Describe(u"Cannot open file", name, code);
    return false;
  }
  // Wine was seen to let two processes' appends land at the same end and overwrite each other, so the
  // appends also take turns under a lock on the whole file (read access is what LockFileEx needs).
  OVERLAPPED whole{};
  // Tried without blocking: Wine's wait for a blocked lock was seen to stall its server under load.
  BOOL locked = FALSE;
  for (int attempt = 0; attempt < 5000 && !locked; ++attempt) {
    locked = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole);
    if (!locked) Sleep(1);
  }
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  const DWORD writeCode = ok ? ERROR_SUCCESS : GetLastError();
  if (locked) UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
  CloseHandle(file);
  if (!ok || written != bytes.size()) {
    if (error != nullptr) *error = Describe(u"Cannot write to file", name, ok ? ERROR_HANDLE_DISK_FULL : writeCode);
    return false;
  }
  return true;
}

}  // namespace platform
