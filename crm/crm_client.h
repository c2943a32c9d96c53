// The launcher's side of the CRM automation contract: connecting, the unique-record lookup, and the
// opening of views, components and lists. Every CRM call is checked where it is made; every reference
// acquired here is released before the function returns.
#pragma once

#include <string>
#include <string_view>

#include "crm/crm_interfaces.h"
#include "platform/com/com_ptr.h"
#include "platform/com/hresult.h"
#include "platform/com/variant.h"

// Creates the CRM application object and logs on.
ComPtr<ICrmApplication> ConnectCrm();

// The session information the CRM returned. Elements are read as texts only when asked for, so an
// answer the caller does not use cannot fail it.
class SessionInfo {
 public:
  explicit SessionInfo(Variant info) : info_(std::move(info)) {}
  // Element 0: the user's identifier as hexadecimal digits.
  std::u16string UserId() const { return Element(0); }
  // Element 1: the session value a query is bound to.
  std::u16string Session() const { return Element(1); }

 private:
  std::u16string Element(LONG index) const;
  Variant info_;
};
SessionInfo ReadSessionInfo(ICrmApplication& app);

struct RecordLookup {
  bool found = false;
  LONG count = 0;  // as the CRM reports it; meaningful only when found
  Variant guid;    // the row's RGUID when count is 1, else empty
};

// Selects the RGUIDs of `table`'s rows that satisfy `condition` under the user's access scope. No row is
// not an error: it logs the condition and returns found = false. A table that is not an SQL identifier
// is an error and nothing is sent.
RecordLookup LookupUniqueRecord(std::u16string_view table, std::u16string_view condition, ICrmApplication& app);
// The statement that lookup sends; a table that is not an SQL identifier is an ELinkError.
std::u16string RecordLookupStatement(std::u16string_view table, std::u16string_view condition);

// The component of that name, or null when the CRM has none.
ComPtr<IUnknown> CreateComponent(ICrmApplication& app, std::u16string_view name);
// Raises a shown component above the other windows.
void BringToFront(ICrmPresentationService& component);

// Opens the stored view with the identifier "0x..." (a message box when it is malformed or missing).
void OpenViewByGuid(std::u16string_view viewId, ICrmApplication& app);
// "0x" and one or more hexadecimal digits, nothing else: an identifier OpenViewByGuid looks up.
bool IsViewIdentifier(std::u16string_view text);
// The statement that reads a stored view's component and parameters.
std::u16string StoredViewStatement(std::u16string_view viewId);
// Opens the component `name` with a name=value parameter text.
void OpenComponent(std::u16string_view name, std::u16string_view parameterText, ICrmApplication& app);
// Opens the CRM's list component for a table and a filter.
void OpenRecordList(std::u16string_view table, std::u16string_view filter, ICrmApplication& app);
// What OpenComponent hands the component: "|F|=" name and value lines, CR LF each, and one more CR LF.
std::u16string ComponentParameterText(std::u16string_view parameterText);
// The name=value parameter text OpenRecordList opens the list component with.
std::u16string RecordListParameterText(std::u16string_view table, std::u16string_view filter);

// Text of a value the CRM returned: a null value is a conversion error.
std::u16string VariantToText(const Variant& value);
// A text between single quotes with every single quote inside doubled.
std::u16string SqlStringLiteral(std::u16string_view text);
// Letters, digits and "_", optionally one "." between two parts, not starting with a digit.
bool IsSqlIdentifier(std::u16string_view text);

// The object the CRM handed out, for a QueryOrThrow on it; no object at all is an error naming `what`.
const ComPtr<IUnknown>& RequireObject(const ComPtr<IUnknown>& object, std::u16string_view what);
