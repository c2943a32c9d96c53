#pragma once
#include <string_view>
#include <vector>

// The "nav" command: resolves a navigator and a path of views by their keywords and opens the view.
void RunNavigatorCommand(const std::vector<std::u16string_view>& segments);
