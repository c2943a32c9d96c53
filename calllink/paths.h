// Path texts as calllink handles them: Windows paths with "\" (or "/"), POSIX paths with "/".
#pragma once

#include <string>
#include <string_view>

namespace calllink {

// The folder part without the final separator; empty for a bare file name.
std::u16string FolderOf(std::u16string_view path);
std::u16string FileNameOf(std::u16string_view path);
// `name` in `folder`, joined with the separator the folder already uses.
std::u16string JoinPath(std::u16string_view folder, std::u16string_view name);
// "C:\...", "\\server\..." or "/...": not taken from the current folder.
bool IsAbsolutePath(std::u16string_view path);
// The same file, as Windows compares names: ignoring ASCII case, "/" the same as "\".
bool SamePath(std::u16string_view a, std::u16string_view b);

}  // namespace calllink
