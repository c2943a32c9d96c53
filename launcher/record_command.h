#pragma once
#include <string>
#include <string_view>

// The record commands "edit", "new" and "view" (and the invalid-link answer for any other word).
void RunRecordCommand(std::u16string_view command, std::u16string_view table, std::u16string_view parameterText);
