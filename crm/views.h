// Opening the CRM's views, components and lists (the texts they send: crm/statements.h). Every CRM call is checked
// where it is made; every reference acquired here is released before the function returns.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "crm/crm_interfaces.h"
#include "platform/com/com_ptr.h"

// The component of that name, or null when the CRM has none.
ComPtr<IUnknown> CreateComponent(ICrmApplication& app, std::u16string_view name);
// Raises a shown form or view above the other windows.
void BringToFront(ICrmForm& form);
void BringToFront(ICrmView& view);

enum class ViewOpening { kOpened, kNotFound, kRefused };
// Whether a stored view may be opened, asked with its component (VIEWSERVICE) and parameter text before
// the component is created.
using StoredViewGate = std::function<bool(std::u16string_view service, std::u16string_view parameters)>;
// Opens the stored view with the identifier "0x..."; kNotFound when the identifier is malformed or no
// stored view has it, kRefused when `admit` says no, and then nothing is opened. Telling the user is the
// caller's part.
[[nodiscard]] ViewOpening OpenViewByGuid(std::u16string_view viewId, ICrmApplication& app,
                                         const StoredViewGate& admit = {});
// Opens the component `name` with a name=value parameter text.
void OpenComponent(std::u16string_view name, std::u16string_view parameterText, ICrmApplication& app);
// Opens the CRM's list component for a table and a filter.
void OpenRecordList(std::u16string_view table, std::u16string_view filter, ICrmApplication& app);
