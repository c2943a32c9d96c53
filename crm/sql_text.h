// Pieces of SQL text the launcher writes into the statements it sends.
#pragma once

#include <string>
#include <string_view>

// A text between single quotes with every single quote inside doubled.
std::u16string SqlStringLiteral(std::u16string_view text);
// Letters, digits and "_", optionally one "." between two parts, not starting with a digit.
bool IsSqlIdentifier(std::u16string_view text);
