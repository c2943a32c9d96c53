#include "platform/class_registration.h"

#include "base/text.h"
#include "platform/com/Com.h"
#include "platform/com/com_registry_posix.h"

namespace platform {

std::optional<ClassServer> FindClassServer(std::u16string_view clsid) {
  const std::string path = ComRegistryServer(Utf16ToUtf8(clsid));
  if (path.empty()) return std::nullopt;
  return ClassServer{Utf8ToUtf16(path), Utf8ToUtf16(ComRegistryPath())};
}

std::u16string ClassRegistrationPlaces(std::u16string_view) {
  return Utf8ToUtf16(ComRegistryPath());
}

}  // namespace platform
