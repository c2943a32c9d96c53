// Texts handed from one custom action of the MSI to another (CustomActionData is one string): a list of
// fields, each present or absent, written so that any text survives, separators and digits included.
// Each field is "-" when absent, else its length in UTF-16 units, ":" and the text:
//   {"HKCU", none, ""}  ->  "4:HKCU-0:"
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calllink {

using ActionFields = std::vector<std::optional<std::u16string>>;

std::u16string EncodeActionData(const ActionFields& fields);

// The fields again; none when the text is not exactly such a list (cut short, a length without its
// text, anything after the last field).
std::optional<ActionFields> DecodeActionData(std::u16string_view data);

}  // namespace calllink
