/*
 * Builds the path from the folder of calllink's own module, "launcher" and the platform's
 * executable suffix.
 */
#include "calllink/launcher_location.h"

#include "calllink/paths.h"
#include "platform/module_path.h"

namespace calllink {

std::u16string LauncherBesideCalllink() {
  return JoinPath(FolderOf(platform::ModulePath()), u"launcher" + std::u16string(platform::ExecutableSuffix()));
}

}  // namespace calllink
