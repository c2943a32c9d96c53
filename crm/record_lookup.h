// The unique-record lookup: which rows of a table satisfy a condition.
#pragma once

#include <string>
#include <string_view>

#include "crm/crm_interfaces.h"
#include "platform/com/variant.h"

struct RecordLookup {
  bool found = false;
  LONG count = 0;  // as the CRM reports it; meaningful only when found
  Variant guid;    // the row's RGUID when count is 1, else empty
};

// Selects the RGUIDs of `table`'s rows that satisfy `condition` under the user's access scope. No row is
// not an error: it logs the condition and returns found = false. A table that is not an SQL identifier
// is an error and nothing is sent.
RecordLookup LookupUniqueRecord(std::u16string_view table, std::u16string_view condition, ICrmApplication& app);
