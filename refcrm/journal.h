// The call journal: one JSON object per line, {"call":"ICrmForm.NewRecord","args":[...]}, with the
// arguments passed in, in order, and automation values written as {"vt":"BSTR","v":"..."} and so on
// (README.md lists every form). Appended to the file named by REFCRM_JOURNAL; nothing without it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/com/Com.h"

namespace refcrm::json {

// A JSON string literal: quoted, escaped, UTF-8.
std::string String(std::u16string_view text);
// An automation value, {"vt":...,"v":...}.
std::string Value(const VARIANT& value);
// Parameters that are not VARIANTs, written as the VARIANT of the same type would be.
std::string Text(BSTR text);
std::string Int(LONG value);
std::string Bool(VARIANT_BOOL value);
// yyyy-mm-ddThh:nn:ss.zzz
std::string Date(DATE value);
// A number in its shortest exact form.
std::string Number(double value);

// {"call":"<call>","args":[<args>...]}
std::string CallLine(std::string_view call, std::initializer_list<std::string> args);

}  // namespace refcrm::json

namespace refcrm {

// Appends a line to the journal when REFCRM_JOURNAL names one.
void WriteJournal(std::string_view line);

}  // namespace refcrm
