/*
 * Builds the settings script as one assignment; json::String supplies the quotes around the
 * scheme, so the literal pieces beside it add none.
 */
#include "calllink/workbench_settings.h"

#include "platform/com/variant_json.h"

namespace calllink {

std::string WorkbenchSettingsScript(std::u16string_view scheme) {
  return "// The Tarnvik launcher's installation: the scheme it registered, which the link workbench beside\n"
         "// this file takes as its default. A repair or upgrade writes it again; uninstalling removes it.\n"
         "window.calllinkInstallation = {\"scheme\": " +
         json::String(scheme) + "};\n";
}

}  // namespace calllink
