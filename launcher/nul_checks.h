// A NUL ends a text where the CRM reads it, while the log and calllink show all of it: the CRM would run
// a condition other than the one logged and explained. Texts that the CRM gets as they are (an edit
// link's condition or identifier, a navigator link's keywords) must hold none; such a link is invalid.
// (In a new or view link's parameter list a NUL ends the list, which the list itself handles.)
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Throws ELinkError when the parameter text of an edit link holds a NUL.
void RequireNoNulInEditText(std::u16string_view parameterText);
// Throws ELinkError when a list link's condition holds a NUL.
void RequireNoNulInCondition(std::u16string_view condition);
// Throws ELinkError when a navigator link's keyword (segment 3 or later, decoded) holds a NUL.
void RequireNoNulInNavigatorPath(const std::vector<std::u16string>& path);
