#include "refcrm/journal_file.h"

#include <windows.h>

#include "platform/text.h"

namespace refcrm {

bool AppendLine(const std::u16string& path, std::string_view line) {
  // Unbuffered: WriteFile hands the line to the system, which keeps it even if the host dies next.
  // FILE_APPEND_DATA alone makes every write land at the end, atomically per call.
  // Wine was seen to let two processes' appends land at the same end and overwrite each other, so the
  // appends also take turns under a lock on the whole file (read access is what LockFileEx needs).
  HANDLE file = CreateFileW(AsWide(path.c_str()), FILE_APPEND_DATA | FILE_READ_DATA,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string text(line);
  text += '\n';
  OVERLAPPED whole{};
  // Tried without blocking: Wine's wait for a blocked lock was seen to stall its server under load.
  bool locked = false;
  for (int attempt = 0; attempt < 5000 && !locked; ++attempt) {
    locked = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole);
    if (!locked) Sleep(1);
  }
  DWORD written = 0;
  bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
  if (locked) UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
  CloseHandle(file);
  return ok;
}

}  // namespace refcrm
