// What a "new" link hands to the form, worked out before any CRM call: the component parameter lines,
// the fields of the new record, and the values applied once it exists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "values/field_arrays.h"

// One item of the parameter text as the record takes it, for whoever wants to show where a value went.
struct NewRecordItem {
  enum class Use { kLine, kField, kDeferred, kLink };
  Use use;
  std::u16string name;     // as written
  std::u16string written;  // the value as the parameter text holds it
  std::u16string text;     // the value taken: decoded a second time, except on a template or workflow line
};

struct NewRecordContent {
  std::u16string parameters;         // "|F|=" marker and value lines, each ended by CR LF
  FieldArrays fields;                // the missing-parameter marker when the link has no items
  FieldArrays deferred;              // applied one by one after creation (DOCUMENT fields, "Link" items)
  std::vector<NewRecordItem> items;  // in the order they were taken: the lines first, then the rest
  bool startsNow = false;            // an appointment without START_DT: START_DT and END_DT are the clock's
};

NewRecordContent BuildNewRecordContent(std::u16string_view table, std::u16string_view parameterText);
// The same into an empty `content`, which keeps what was taken up to an error: the last item is the one
// whose value failed.
void FillNewRecordContent(std::u16string_view table, std::u16string_view parameterText, NewRecordContent& content);
