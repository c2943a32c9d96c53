#include "values/field_arrays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::u16string> Names(const FieldArrays& fields) {
  std::vector<std::u16string> names;
  SAFEARRAY* array = fields.names.Array();
  for (LONG i = safe_array::LowerBound(array); i <= safe_array::UpperBound(array); ++i)
    names.push_back(safe_array::GetVariant(array, i).AsString());
  return names;
}

std::vector<LONG> IntValues(const FieldArrays& fields) {
  std::vector<LONG> values;
  SAFEARRAY* array = fields.values.Array();
  for (LONG i = safe_array::LowerBound(array); i <= safe_array::UpperBound(array); ++i)
    values.push_back(safe_array::GetVariant(array, i).AsInt32());
  return values;
}

void ExpectParallelArrays(const FieldArrays& fields, std::size_t count) {
  ASSERT_EQ(fields.names.Type(), VT_ARRAY | VT_VARIANT);
  ASSERT_EQ(fields.values.Type(), VT_ARRAY | VT_VARIANT);
  EXPECT_EQ(safe_array::LowerBound(fields.names.Array()), 0);
  EXPECT_EQ(safe_array::LowerBound(fields.values.Array()), 0);
  EXPECT_EQ(safe_array::UpperBound(fields.names.Array()), static_cast<LONG>(count) - 1);
  EXPECT_EQ(safe_array::UpperBound(fields.values.Array()), static_cast<LONG>(count) - 1);
}

TEST(FieldArrays, ReplacesByNameIgnoringCaseAndKeepsTheFirstSpelling) {
  FieldArrays fields;
  AddNameValue(fields, u"a", Variant::FromInt32(1));
  AddNameValue(fields, u"B", Variant::FromInt32(2));
  AddNameValue(fields, u"A", Variant::FromInt32(3));
  ExpectParallelArrays(fields, 2);
  EXPECT_EQ(Names(fields), (std::vector<std::u16string>{u"a", u"B"}));
  EXPECT_EQ(IntValues(fields), (std::vector<LONG>{3, 2}));

  const struct {
    std::u16string_view name;
    VARTYPE type;
    LONG value;
  } lookups[] = {{u"b", VT_I4, 2}, {u"B", VT_I4, 2}, {u"a", VT_I4, 3}, {u"c", VT_EMPTY, 0}, {u"", VT_EMPTY, 0}};
  for (const auto& lookup : lookups) {
    const Variant found = FindNameValue(fields, lookup.name);
    ASSERT_EQ(found.Type(), lookup.type) << std::string(lookup.name.begin(), lookup.name.end());
    if (lookup.type == VT_I4) {
      EXPECT_EQ(found.AsInt32(), lookup.value);
    }
  }
}

TEST(FieldArrays, NonArraysStartNewOneElementArrays) {
  const Variant starts[] = {Variant(), Variant::MissingParameter()};
  for (const Variant& start : starts) {
    FieldArrays fields{start, start};
    EXPECT_EQ(FindNameValue(fields, u"x").Type(), VT_EMPTY);
    AddNameValue(fields, u"Name", Variant::FromString(u"Tarnvik"));
    ExpectParallelArrays(fields, 1);
    EXPECT_EQ(Names(fields), std::vector<std::u16string>{u"Name"});
    EXPECT_EQ(FindNameValue(fields, u"NAME").AsString(), u"Tarnvik");
  }
}

TEST(FieldArrays, StoresValuesAsAddedIncludingArraysAndCopies) {
  FieldArrays fields;
  SafeArray bytes = SafeArray::CreateVector(VT_UI1, 0, 2);
  bytes.PutByte(0, 0x0A);
  bytes.PutByte(1, 0x1B);
  Variant identifier = Variant::FromArray(std::move(bytes));
  AddNameValue(fields, u"ID", identifier);
  AddNameValue(fields, u"START_DT", Variant::FromDate(43234.375));
  AddNameValue(fields, u"Missing", Variant::MissingParameter());
  ExpectParallelArrays(fields, 3);

  // The stored array is a copy: changing the original leaves it alone.
  SafeArray original = SafeArray::Adopt(identifier.Release().parray);
  original.PutByte(0, 0xFF);
  const Variant stored = FindNameValue(fields, u"id");
  ASSERT_EQ(stored.Type(), VT_ARRAY | VT_UI1);
  EXPECT_EQ(safe_array::GetByte(stored.Array(), 0), 0x0A);
  EXPECT_EQ(safe_array::GetByte(stored.Array(), 1), 0x1B);
  EXPECT_EQ(FindNameValue(fields, u"start_dt").AsDate(), 43234.375);
  EXPECT_TRUE(FindNameValue(fields, u"MISSING").IsMissingParameter());

  // Replacing an array value by a scalar frees the array (checked by the leak sanitizer).
  AddNameValue(fields, u"Id", Variant::FromInt32(7));
  EXPECT_EQ(FindNameValue(fields, u"ID").AsInt32(), 7);
  ExpectParallelArrays(fields, 3);
}

std::u16string NumberedName(char16_t letter, LONG i) {
  const std::string digits = std::to_string(i);
  return letter + std::u16string(digits.begin(), digits.end());
}

TEST(FieldArrays, GrowsWithManyNames) {
  FieldArrays fields;
  for (LONG i = 0; i < 50; ++i) AddNameValue(fields, NumberedName(u'F', i), Variant::FromInt32(i));
  ExpectParallelArrays(fields, 50);
  for (LONG i = 0; i < 50; ++i) EXPECT_EQ(FindNameValue(fields, NumberedName(u'f', i)).AsInt32(), i);
}

}  // namespace
