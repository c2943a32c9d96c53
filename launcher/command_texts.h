// The texts the commands send to the CRM, worked out without it: the commands send them, and calllink
// explains links with them.
#pragma once

#include <string>
#include <string_view>

// What the table's form is told first: its table, with no line break after the name.
std::u16string TableParameterText(std::u16string_view table);
// The lookup condition of a navigator named `name`, owned by nobody or by the user `userId` (hex digits).
std::u16string NavigatorCondition(std::u16string_view name, std::u16string_view userId);
// The lookup condition of a view named `viewName` on tree level `level` of the navigator `navigatorId`.
std::u16string ViewCondition(std::u16string_view viewName, std::u16string_view navigatorId, int level);
