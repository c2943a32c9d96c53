#pragma once

#include "launcher/call_link.h"

// The list command: x://list/TABLE/<condition> opens the CRM's record list of the table for the
// condition, with no lookup and no table form.
void RunListCommand(const CallLink& link);
