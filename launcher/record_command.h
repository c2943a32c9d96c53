#pragma once
#include <string>
#include <string_view>

// The record commands "edit", "new" and "view" (and the invalid-link answer for any other word).
void RunRecordCommand(std::u16string_view command, std::u16string_view table, std::u16string_view parameterText);
// What the table's form is told first: its table, with no line break after the name.
std::u16string TableParameterText(std::u16string_view table);
