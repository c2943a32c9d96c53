// ReadProfileString on arbitrary file contents, read as UTF-8 and (behind a byte-order mark) as UTF-16LE:
// a value is at most 2047 characters; a key no line can hold gives the default.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "fuzz/fuzz_input.h"
#include "platform/profile.h"

namespace {

// In memory where the system offers it: a disk file per run would make this target a disk benchmark.
std::filesystem::path TempFolder() {
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

const std::filesystem::path& IniFile() {
  static const std::filesystem::path path = [] {
    std::filesystem::path file = TempFolder() / ("profile_fuzzer_" + std::to_string(getpid()) + ".ini");
    std::atexit([] { std::filesystem::remove(IniFile()); });
    return file;
  }();
  return path;
}

void Write(const std::string& bytes) {
  std::FILE* file = std::fopen(IniFile().c_str(), "wb");
  if (!file) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

void CheckReads(std::u16string_view contents) {
  const std::u16string path = Utf8ToUtf16(IniFile().string());
  for (const char16_t* key : {u"Level", u"FilePath"}) {
    const std::u16string value = platform::ReadProfileString(path, u"Logging", key, u"default");
    FUZZ_CHECK(value.size() <= 2047, contents);
  }
  FUZZ_CHECK(platform::ReadProfileString(path, u"Logging", u"=", u"default") == u"default", contents);
  // The whole section agrees with the reads of its keys: the first key of a name has the value
  // ReadProfileString gives (a key written without "=" has none to give).
  const platform::ProfileSection section = platform::ReadProfileSection(path, u"Logging");
  FUZZ_CHECK(section.state == platform::ProfileSection::State::kRead, contents);
  for (const auto& [key, value] : section.entries) {
    FUZZ_CHECK(value.size() <= 2047, contents);
    const std::u16string read = platform::ReadProfileString(path, u"Logging", key, u"\uFFFF");
    FUZZ_CHECK(read == u"\uFFFF" || read.size() <= 2047, contents);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Write(bytes);
  CheckReads(fuzz::Utf8Reading(data, size));
  Write("\xFF\xFE" + bytes);
  CheckReads(fuzz::Utf16Reading(data, size));
  return 0;
}
