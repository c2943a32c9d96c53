#include "platform/profile.h"

#include <windows.h>

#include "base/text.h"
#include "platform/os_error.h"
#include "platform/text.h"

namespace platform {
namespace {

// A list the profile functions return: texts, each ended by a NUL, and one more NUL.
std::vector<std::u16string> NulSeparated(const wchar_t* buffer, DWORD length) {
  std::vector<std::u16string> texts;
  const char16_t* text = AsU16(buffer);
  std::size_t start = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] != u'\0') continue;
    if (i > start) texts.emplace_back(text + start, i - start);
    start = i + 1;
  }
  if (start < length) texts.emplace_back(text + start, length - start);
  return texts;
}

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }

 private:
  HANDLE handle_;
};

}  // namespace

std::u16string ReadProfileString(std::u16string_view iniPath, std::u16string_view section, std::u16string_view key,
                                 std::u16string_view defaultValue) {
  const std::u16string path(iniPath), sectionName(section), keyName(key), fallback(defaultValue);
  // Room for 2047 characters and the NUL; a longer value is cut, and the returned length leaves
  // the NUL out.
  wchar_t buffer[2048];
  const DWORD length = GetPrivateProfileStringW(AsWide(sectionName.c_str()), AsWide(keyName.c_str()),
                                                AsWide(fallback.c_str()), buffer, 2048, AsWide(path.c_str()));
  return std::u16string(AsU16(buffer), length);
}

ProfileSection ReadProfileSection(std::u16string_view iniPath, std::u16string_view section) {
  ProfileSection result;
  const std::u16string path(iniPath), sectionName(section);
  // Held open (reading shared, as the profile functions open it) until the section has been read: a
  // program that wants the file without sharing cannot get it in between.
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD code = ERROR_SUCCESS;
  for (int attempt = 0; attempt <= kProfileRetries; ++attempt) {
    file = CreateFileW(AsWide(path.c_str()), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) break;
    code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return result;
    Sleep(kProfileRetryDelayMs);
  }
  if (file == INVALID_HANDLE_VALUE) {
    result.state = ProfileSection::State::kUnreadable;
    result.reason = OsErrorMessage(code);
    return result;
  }
  const FileHandle held(file);
  result.state = ProfileSection::State::kRead;

  std::vector<wchar_t> buffer(32768);
  const DWORD namesLength =
      GetPrivateProfileSectionNamesW(buffer.data(), static_cast<DWORD>(buffer.size()), AsWide(path.c_str()));
  result.sectionNames = NulSeparated(buffer.data(), namesLength);
  // A null key name lists the keys of the section.
  const DWORD keysLength = GetPrivateProfileStringW(AsWide(sectionName.c_str()), nullptr, L"", buffer.data(),
                                                    static_cast<DWORD>(buffer.size()), AsWide(path.c_str()));
  for (std::u16string& key : NulSeparated(buffer.data(), keysLength)) {
    bool repeated = false;
    for (const auto& entry : result.entries) repeated = repeated || EqualsIgnoringAsciiCase(entry.first, key);
    if (repeated) continue;
    std::u16string value = ReadProfileString(path, sectionName, key, u"");
    result.entries.emplace_back(std::move(key), std::move(value));
  }
  return result;
}

}  // namespace platform
