// What a "new" link hands to the form, worked out before any CRM call: the component parameter lines,
// the fields of the new record, and the values applied once it exists.
#pragma once

#include <string>
#include <string_view>

#include "values/field_arrays.h"

struct NewRecordContent {
  std::u16string parameters;  // "|F|=" marker and value lines, each ended by CR LF
  FieldArrays fields;         // the missing-parameter marker when the link has no items
  FieldArrays deferred;       // applied one by one after creation (DOCUMENT fields, "Link" items)
};

NewRecordContent BuildNewRecordContent(std::u16string_view table, std::u16string_view parameterText);
