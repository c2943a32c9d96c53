#pragma once

#include "launcher/call_link.h"

// The record commands "edit", "new" and "view" (and the invalid-link answer for any other word).
void RunRecordCommand(const CallLink& link);
