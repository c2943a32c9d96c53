// The command line of the workbench page: calllink's explain and build, which need no registry, no
// files and no CRM, answered exactly as the console program answers them.
#pragma once

#include "calllink/command.h"

namespace web {

// "explain ..." and "build ..." as calllink runs them; "help" lists these two; any other command is a
// usage error that says the console program has it.
int RunPageCommand(const calllink::Arguments& arguments, calllink::CommandOutput& output);

}  // namespace web
