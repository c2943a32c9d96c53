/*
 * Appends one line to a file, creating it if needed, and reports whether writing and closing both
 * succeeded.
 */
#include "refcrm/journal_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/text.h"

namespace refcrm {

bool AppendLine(const std::u16string& path, std::string_view line) {
  const int fd = open(Utf16ToUtf8(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // The newline is joined on first so that one write can carry the whole line, and appends from
  // other processes do not come between.
  std::string text(line);
  text += '\n';
  std::size_t done = 0;
  bool ok = true;
  while (done < text.size()) {
    // A write may take only part of the text; the next round continues at `done`.
    const ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(written);
  }
  if (close(fd) != 0) ok = false;
  return ok;
}

}  // namespace refcrm
