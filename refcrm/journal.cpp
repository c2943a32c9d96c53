/*
 * Builds the JSON line for a call and appends lines to the file the environment names, looking the
 * name up for every line.
 */
#include "refcrm/journal.h"

#include "refcrm/environment.h"
#include "refcrm/journal_file.h"

namespace refcrm::json {

std::string CallLine(std::string_view call, std::initializer_list<std::string> args) {
  std::string out = "{\"call\":\"";
  out += call;
  out += "\",\"args\":[";
  bool first = true;
  for (const std::string& arg : args) {
    if (!first) out += ",";
    first = false;
    // Arguments are inserted as they are, so each must already be valid JSON.
    out += arg;
  }
  out += "]}";
  return out;
}

}  // namespace refcrm::json

namespace refcrm {

void WriteJournal(std::string_view line) {
  const auto path = ReadEnvironment(u"REFCRM_JOURNAL");
  if (!path || path->empty()) return;
  // The result is dropped: a false return from the append does not fail the call being journaled.
  AppendLine(*path, line);
}

}  // namespace refcrm
