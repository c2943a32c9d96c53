// The launcher calllink works for: the one beside calllink, unless named with --launcher.
#pragma once

#include <string>
#include <string_view>

namespace calllink {

// launcher.exe (POSIX: launcher) in calllink's own folder.
std::u16string LauncherBesideCalllink();

}  // namespace calllink
