#pragma once
#include <string>

// The record commands "edit", "new" and "view" (and the invalid-link answer for any other word).
void RunRecordCommand(const std::u16string& command, const std::u16string& table, const std::u16string& parameterText);
