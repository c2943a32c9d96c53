// Automation values as JSON, in one form for everyone who shows them: {"vt":"BSTR","v":"..."},
// {"vt":"I4","v":42}, {"vt":"DATE","v":"2018-05-14T09:00:00.000"}, {"vt":"UI1[]","v":"0A1B"}, ...
#pragma once

#include <string>
#include <string_view>

#include "platform/com/Com.h"

namespace json {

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

}  // namespace json
