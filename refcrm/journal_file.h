// Appends one line to a file with a single write, opening and closing the file each time: a host that
// dies mid-run loses nothing already written, and two processes appending never interleave inside a line.
#pragma once

#include <string>
#include <string_view>

namespace refcrm {

// `line` is UTF-8 without its line break. Returns false when the file cannot be written.
bool AppendLine(const std::u16string& path, std::string_view line);

}  // namespace refcrm
