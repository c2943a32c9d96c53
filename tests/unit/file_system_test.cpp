/*
 * Checks that reading the start of a file returns at most the requested number of bytes,
 * unchanged. An empty file gives an empty string, whereas a missing file or a directory gives
 * nullopt.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/text.h"

namespace {

namespace fs = std::filesystem;

TEST(FileSystem, ReadFileStartGivesTheFirstBytesAsStoredOrNoneForWhatIsNoReadableFile) {
  // The process id keeps test processes running at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("file_system_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The length is explicit because the second escape is a NUL, at which a plain C string would end
  // after "MZ".
  const std::string bytes("MZ\0\x01\xFF\r\n\x1A end", 12);
  std::ofstream(dir / "bytes.bin", std::ios::binary) << bytes;
  std::ofstream(dir / "empty.bin", std::ios::binary) << "";
  const std::u16string file = Utf8ToUtf16((dir / "bytes.bin").string());

  EXPECT_EQ(platform::ReadFileStart(file, 4), bytes.substr(0, 4));
  EXPECT_EQ(platform::ReadFileStart(file, 12), bytes);
  EXPECT_EQ(platform::ReadFileStart(file, 4096), bytes);
  EXPECT_EQ(platform::ReadFileStart(file, 0), "");
  EXPECT_EQ(platform::ReadFileStart(Utf8ToUtf16((dir / "empty.bin").string()), 4), "");
  EXPECT_EQ(platform::ReadFileStart(Utf8ToUtf16((dir / "missing.bin").string()), 4), std::nullopt);
  EXPECT_EQ(platform::ReadFileStart(Utf8ToUtf16(dir.string()), 4), std::nullopt);
  fs::remove_all(dir);
}

}  // namespace
