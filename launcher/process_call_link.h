// Routing of a call link to its command, inside the launcher's one error boundary.
#pragma once

#include <functional>
#include <string_view>

#include "launcher/call_link.h"

// The command entry points a link is routed to; the real commands unless a test supplies others.
struct LinkCommands {
  std::function<void(const CallLink& link)> navigator;
  // new, edit, view, and any word that is no command (which still creates the table's form).
  std::function<void(const CallLink& link)> record;
  std::function<void(const CallLink& link)> list;
};

LinkCommands DefaultLinkCommands();

// Logs the link, reads it and runs its command. Any Error that escapes is logged and answered with the
// invalid-link box (a busy or gone CRM with its own box); nothing escapes.
void ProcessCallLink(std::u16string_view link, const LinkCommands& commands = DefaultLinkCommands());
