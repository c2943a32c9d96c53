// A component parameter text is read line by line, a marker line ("|F|=TableName") and then its value:
// a text from a link that holds a CR or an LF would add markers and values of its own. Such a link is
// invalid, and it is found out before the CRM is asked (the texts themselves: crm/statements.h,
// RequireSingleLine).
#pragma once

#include "launcher/call_link.h"

// Throws ELinkError naming the text when a record link's table, a view item's name or value, an edit or
// list link's condition (the record list's WHERESTR) or a new link's template or workflow identifier
// holds a line break. Navigator links and links too short to name a command pass.
void RequireSingleLineTexts(const CallLink& link);
