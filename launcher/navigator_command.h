#pragma once

#include "launcher/call_link.h"

// The navigator command: opens the view a link names by its identifier or by the navigator's keyword
// and the keywords of a path of views.
void RunNavigatorCommand(const CallLink& link);
