// The call journal: one JSON object per line, {"call":"ICrmForm.NewRecord","args":[...]}, with the
// arguments passed in, in order, and automation values written as {"vt":"BSTR","v":"..."} and so on
// (README.md lists every form). Appended to the file named by REFCRM_JOURNAL; nothing without it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/com/Com.h"
#include "platform/com/variant_json.h"

namespace refcrm::json {

using ::json::Bool;
using ::json::Date;
using ::json::Int;
using ::json::Number;
using ::json::String;
using ::json::Text;
using ::json::Value;

// {"call":"<call>","args":[<args>...]}
std::string CallLine(std::string_view call, std::initializer_list<std::string> args);

}  // namespace refcrm::json

namespace refcrm {

// Appends a line to the journal when REFCRM_JOURNAL names one.
void WriteJournal(std::string_view line);

}  // namespace refcrm
