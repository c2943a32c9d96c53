// The installation's settings for the link workbench page installed beside calllink.exe. A page opened
// from file:// reads no registry and fetches no file, but it runs a classic script beside it: the MSI
// writes this one, and the page takes the scheme it names as its default.
#pragma once

#include <string>
#include <string_view>

namespace calllink {

// Beside calllink-workbench.html.
inline constexpr char16_t kWorkbenchSettingsFileName[] = u"calllink-workbench-settings.js";

// The file's text (UTF-8): window.calllinkInstallation = {"scheme": "crmlink"}; the scheme written as
// a JSON string.
std::string WorkbenchSettingsScript(std::u16string_view scheme);

}  // namespace calllink
