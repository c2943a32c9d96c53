// An explanation as one JSON object (UTF-8), for scripts and tests. Values in the form of the reference
// CRM's journal; the predicted calls as the journal would show them, with <...> stand-ins for what only
// the CRM knows.
#pragma once

#include <string>

#include "calllink/explanation.h"

namespace calllink {

// The texts for people (messages, fixes, reasons, the confirm request, when a call is made) in
// `language`; codes, links and the launcher's boxes and log lines as they are.
std::string RenderJson(const Explanation& explanation, Language language = Language::kEnglish);

}  // namespace calllink
