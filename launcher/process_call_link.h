// Routing of a call link to its command, inside the launcher's one error boundary.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The command entry points a link is routed to; the real commands unless a test supplies others.
struct LinkCommands {
  std::function<void(const std::vector<std::u16string_view>& segments)> navigator;
  std::function<void(std::u16string_view command, std::u16string_view table, std::u16string_view parameterText)> record;
};

LinkCommands DefaultLinkCommands();

// Logs the link, splits it and runs its command. Any Error that escapes is logged and answered with the
// invalid-link box (a busy or gone CRM with its own box); nothing escapes.
void ProcessCallLink(std::u16string_view link, const LinkCommands& commands = DefaultLinkCommands());
