// What a "new" link hands to the form, worked out before any CRM call: the component parameter lines,
// the fields of the new record, and the values applied once it exists.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/link_format.h"
#include "values/field_arrays.h"

// One item of the parameter text as the record takes it, for whoever wants to show where a value went.
// The texts are views into the content's own copy of them.
struct NewRecordItem {
  enum class Use { kLine, kField, kDeferred, kLink };
  Use use;
  std::u16string_view name;     // as written
  std::u16string_view written;  // the value as the parameter text holds it
  std::u16string_view text;     // the value taken: decoded a second time, except on a template or workflow line
};

struct NewRecordContent {
  std::u16string parameters;         // "|F|=" marker and value lines, each ended by CR LF
  FieldArrays fields;                // the missing-parameter marker when the link has no items
  FieldArrays deferred;              // applied one by one after creation (DOCUMENT fields, "Link" items)
  std::vector<NewRecordItem> items;  // in the order they were taken: the lines first, then the rest
  bool startsNow = false;            // an appointment without START_DT: START_DT and END_DT are the clock's
  // What the items' views show: the list (names and values as written) and one block for the values a
  // second decoding changed. Both keep their characters where they are when the content moves, so the
  // views stay valid for as long as the content lives.
  ParameterList itemList;
  std::unique_ptr<char16_t[]> decodedValues;
};

NewRecordContent BuildNewRecordContent(std::u16string_view table, std::u16string_view parameterText);
// The same into an empty `content`, which keeps what was taken up to an error: the last item is the one
// whose value failed.
void FillNewRecordContent(std::u16string_view table, std::u16string_view parameterText, NewRecordContent& content);
