/*
 * Swaps a module path's extension for .ini.
 */
#include "launcher/ini_path.h"

std::u16string IniPathForModule(std::u16string_view modulePath) {
  const std::size_t nameStart = modulePath.find_last_of(u"\\/:");
  const std::size_t dot = modulePath.rfind(u'.');
  // In `C:\a.b\run` the dot belongs to a folder, so .ini is appended.
  const bool hasExtension =
      dot != std::u16string_view::npos && (nameStart == std::u16string_view::npos || dot > nameStart);
  std::u16string path(hasExtension ? modulePath.substr(0, dot) : modulePath);
  path += u".ini";
  return path;
}
