// The SQL statements and component parameter texts the launcher sends to the CRM, worked out without
// it: the CRM calls (record_lookup.h, views.h) send them, and calllink explains links with them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The statement LookupUniqueRecord sends; a table that is not an SQL identifier is an ELinkError.
std::u16string RecordLookupStatement(std::u16string_view table, std::u16string_view condition);
// "0x" and one or more hexadecimal digits, nothing else: an identifier OpenViewByGuid looks up.
bool IsViewIdentifier(std::u16string_view text);
// The statement that reads a stored view's component and parameters.
std::u16string StoredViewStatement(std::u16string_view viewId);
// Each line of a component parameter text is a marker or a value: a text from a link that holds a line
// break would add markers of its own (another TableName, say). Throws ELinkError, "`what` enthält einen
// Zeilenumbruch: ..." (what: "Der Wert von TemplateGUID"), when `text` holds a CR or an LF.
void RequireSingleLine(std::u16string_view text, std::u16string_view what);
// What OpenComponent hands the component: "|F|=" name and value lines, CR LF each, and one more CR LF.
// An item whose name or value holds a line break is an ELinkError (RequireSingleLine).
std::u16string ComponentParameterText(std::u16string_view parameterText);
// The values of the marker `name` (ignoring ASCII case) in a component parameter text, in order: the
// lines after each "|F|=" line of that name.
std::vector<std::u16string> ComponentParameterValues(std::u16string_view componentText, std::u16string_view name);
// The name=value parameter text OpenRecordList opens the list component with.
std::u16string RecordListParameterText(std::u16string_view table, std::u16string_view filter);
