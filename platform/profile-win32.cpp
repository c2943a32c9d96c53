/*
 * Passes the lookup to GetPrivateProfileStringW, copying the views first because the call needs
 * NUL-terminated strings.
 */
#include "platform/profile.h"

#include <windows.h>

#include "platform/text.h"

namespace platform {

std::u16string ReadProfileString(std::u16string_view iniPath, std::u16string_view section, std::u16string_view key,
                                 std::u16string_view defaultValue) {
  const std::u16string path(iniPath), sectionName(section), keyName(key), fallback(defaultValue);
  // Room for 2047 characters and the NUL; a longer value is cut, and the returned length leaves
  // the NUL out.
  wchar_t buffer[2048];
  const DWORD length = GetPrivateProfileStringW(AsWide(sectionName.c_str()), AsWide(keyName.c_str()),
                                                AsWide(fallback.c_str()), buffer, 2048, AsWide(path.c_str()));
  return std::u16string(AsU16(buffer), length);
}

}  // namespace platform
