#include "refcrm/journal_file.h"

#include <windows.h>

#include "platform/text.h"

namespace refcrm {

bool AppendLine(const std::u16string& path, std::string_view line) {
  // Unbuffered: WriteFile hands the line to the system, which keeps it even if the host dies next.
  // FILE_APPEND_DATA alone makes every write land at the end, atomically per call.
  HANDLE file = CreateFileW(AsWide(path.c_str()), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string text(line);
  text += '\n';
  DWORD written = 0;
  bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
  CloseHandle(file);
  return ok;
}

}  // namespace refcrm
