#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
bool FileExists(std::u16string_view path);
bool DirectoryExists(std::u16string_view path);

// Up to `count` bytes from the start of the file (fewer when it is shorter); none when it cannot be read.
std::optional<std::string> ReadFileStart(std::u16string_view path, std::size_t count);

// The whole file; none when it cannot be read, with `error` set to the system's message.
std::optional<std::string> ReadWholeFile(std::u16string_view path, std::u16string* error);

// The entries of a folder, without "." and "..", sorted by name; none when it cannot be listed, with
// `error` set to the system's message. A link to a folder counts as a folder.
struct FolderEntry {
  std::u16string name;
  bool isFolder = false;
};
std::optional<std::vector<FolderEntry>> ListFolder(std::u16string_view path, std::u16string* error);

// Whether AppendToFile could write to the file now, found out without writing anything: the file is
// opened for appending as AppendToFile opens it, and a file created for the test is deleted again.
// On failure returns false and sets `error` to the system's message.
bool CanAppendToFile(std::u16string_view path, std::u16string* error);

// Appends `bytes` to the file with one write call, creating the file when missing. The file is opened
// with read/write sharing, and a sharing violation is retried briefly, so that concurrent launchers
// writing one log never lose or interleave a line. On failure returns false and sets `error` to the
// system's message.
bool AppendToFile(std::u16string_view path, std::string_view bytes, std::u16string* error);
}  // namespace platform
