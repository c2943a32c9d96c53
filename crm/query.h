#pragma once
#include "crm/crm_interfaces.h"
#include "platform/com/com_ptr.h"

// A query object of the CRM bound to the session and limited to what the logged-on user may see.
ComPtr<ICrmQuery> OpenScopedQuery(ICrmApplication& app);
