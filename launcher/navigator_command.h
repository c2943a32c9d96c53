#pragma once
#include <string>
#include <string_view>
#include <vector>

// The "nav" command: resolves a navigator and a path of views by their keywords and opens the view.
void RunNavigatorCommand(const std::vector<std::u16string_view>& segments);

// The lookup condition of a navigator named `name`, owned by nobody or by the user `userId` (hex digits).
std::u16string NavigatorCondition(std::u16string_view name, std::u16string_view userId);
// The lookup condition of a view named `viewName` on tree level `level` of the navigator `navigatorId`.
std::u16string ViewCondition(std::u16string_view viewName, std::u16string_view navigatorId, int level);
