// The SQL statements and component parameter texts the launcher sends to the CRM, worked out without
// it: the CRM calls (record_lookup.h, views.h) send them, and calllink explains links with them.
#pragma once

#include <string>
#include <string_view>

// The statement LookupUniqueRecord sends; a table that is not an SQL identifier is an ELinkError.
std::u16string RecordLookupStatement(std::u16string_view table, std::u16string_view condition);
// "0x" and one or more hexadecimal digits, nothing else: an identifier OpenViewByGuid looks up.
bool IsViewIdentifier(std::u16string_view text);
// The statement that reads a stored view's component and parameters.
std::u16string StoredViewStatement(std::u16string_view viewId);
// What OpenComponent hands the component: "|F|=" name and value lines, CR LF each, and one more CR LF.
std::u16string ComponentParameterText(std::u16string_view parameterText);
// The name=value parameter text OpenRecordList opens the list component with.
std::u16string RecordListParameterText(std::u16string_view table, std::u16string_view filter);
