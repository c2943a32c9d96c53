#include "platform/class_registration.h"

#include "base/text.h"
#include "platform/com/Com.h"
#include "platform/com/com_registry_posix.h"

namespace platform {

// The COM stand-in knows in-process servers only, in one registry file.
std::vector<ClassServer> FindClassServers(std::u16string_view clsid) {
  const std::string path = ComRegistryServer(Utf16ToUtf8(clsid));
  if (path.empty()) return {};
  return {ClassServer{ClassServerKind::kInProcess, static_cast<int>(sizeof(void*) * 8), Utf8ToUtf16(path),
                      Utf8ToUtf16(ComRegistryPath())}};
}

std::u16string ClassRegistrationPlaces(std::u16string_view) {
  return Utf8ToUtf16(ComRegistryPath());
}

}  // namespace platform
