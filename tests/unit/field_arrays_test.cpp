/*
 * Exercises a list of named values that is handed over as two parallel arrays, one of names and
 * one of values, where index i in both belongs to the same field. AddNameValue either appends a
 * field or overwrites the value of a name already there, and FindNameValue looks one up; both
 * ignore ASCII letter case. The tests build a list through these calls, then read it back through
 * the helpers below, by position and by name. Position and spelling come from the first add of a
 * name, the value from the last.
 */
#include "values/field_arrays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Needs a list with at least one field, because an unfilled list holds no array to walk. The
// Variant stays in a local so that the array outlives the views made in the loop.
std::vector<std::u16string> Names(const FieldArrays& fields) {
  std::vector<std::u16string> names;
  const Variant array = fields.Names();
  for (LONG i : SafeArrayView(array.Array()).Indices())
    names.push_back(SafeArrayView(array.Array()).GetVariant(i).AsString());
  return names;
}

// For lists whose values are all 32-bit integers, as each element is read with AsInt32.
std::vector<LONG> IntValues(const FieldArrays& fields) {
  std::vector<LONG> values;
  const Variant array = fields.Values();
  for (LONG i : SafeArrayView(array.Array()).Indices())
    values.push_back(SafeArrayView(array.Array()).GetVariant(i).AsInt32());
  return values;
}

// The types are asserted first, since bounds can be read only from arrays; a failed ASSERT leaves
// just this helper, not the calling test. Upper bounds are inclusive, so two fields give bounds 0
// to 1. The count must be at least 1, because a list without fields holds no arrays.
void ExpectParallelArrays(const FieldArrays& fields, std::size_t count) {
  const Variant names = fields.Names(), values = fields.Values();
  ASSERT_EQ(names.Type(), VT_ARRAY | VT_VARIANT);
  ASSERT_EQ(values.Type(), VT_ARRAY | VT_VARIANT);
  EXPECT_EQ(SafeArrayView(names.Array()).LowerBound(), 0);
  EXPECT_EQ(SafeArrayView(values.Array()).LowerBound(), 0);
  EXPECT_EQ(SafeArrayView(names.Array()).UpperBound(), static_cast<LONG>(count) - 1);
  EXPECT_EQ(SafeArrayView(values.Array()).UpperBound(), static_cast<LONG>(count) - 1);
  EXPECT_EQ(fields.Count(), count);
}

TEST(FieldArrays, ReplacesByNameIgnoringCaseAndKeepsTheFirstSpelling) {
  FieldArrays fields;
  // Adding "A" last finds "a" at index 0 and overwrites its 1 with 3, so the names stay a, B and
  // the values become 3, 2.
  AddNameValue(fields, u"a", Variant::FromInt32(1));
  AddNameValue(fields, u"B", Variant::FromInt32(2));
  AddNameValue(fields, u"A", Variant::FromInt32(3));
  ExpectParallelArrays(fields, 2);
  EXPECT_EQ(Names(fields), (std::vector<std::u16string>{u"a", u"B"}));
  EXPECT_EQ(IntValues(fields), (std::vector<LONG>{3, 2}));

  // An unknown name and the empty name both give an EMPTY Variant instead of an error; the 0 in
  // those rows is not compared.
  const struct {
    std::u16string_view name;
    VARTYPE type;
    LONG value;
  } lookups[] = {{u"b", VT_I4, 2}, {u"B", VT_I4, 2}, {u"a", VT_I4, 3}, {u"c", VT_EMPTY, 0}, {u"", VT_EMPTY, 0}};
  for (const auto& lookup : lookups) {
    const Variant found = FindNameValue(fields, lookup.name);
    // Stops the test on a wrong type, so that AsInt32 below reads only an integer.
    ASSERT_EQ(found.Type(), lookup.type) << std::string(lookup.name.begin(), lookup.name.end());
    if (lookup.type == VT_I4) {
      EXPECT_EQ(found.AsInt32(), lookup.value);
    }
  }
}

TEST(FieldArrays, NonArraysStartNewOneElementArrays) {
  // Before the first add, a list reports either EMPTY or the missing-parameter marker for both
  // names and values, depending on how it was made. Adding one field turns either state into
  // arrays of one element.
  const struct {
    FieldArrays start;
    VARTYPE type;
  } cases[] = {{FieldArrays(), VT_EMPTY}, {FieldArrays::MissingParameter(), VT_ERROR}};
  for (const auto& c : cases) {
    FieldArrays fields = c.start;
    EXPECT_EQ(fields.Names().Type(), c.type);
    EXPECT_EQ(fields.Values().Type(), c.type);
    EXPECT_EQ(fields.Names().IsMissingParameter(), c.type == VT_ERROR);
    // A lookup in a list that holds no arrays yet simply finds nothing.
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
  // As an OLE date this is 14 May 2018, 09:00: .375 of a day is 9 hours. The fraction is exact in
  // binary, so the later comparison with == holds.
  AddNameValue(fields, u"START_DT", Variant::FromDate(43234.375));
  AddNameValue(fields, u"Missing", Variant::MissingParameter());
  ExpectParallelArrays(fields, 3);

  // The stored array is a copy: changing the original leaves it alone.
  SafeArray original = SafeArray::Adopt(identifier.Release().parray);
  // Release gave up the Variant's hold on the array and Adopt took it over, so it has one owner
  // and is freed once. The write changes the very array that was passed to AddNameValue.
  original.PutByte(0, 0xFF);
  const Variant stored = FindNameValue(fields, u"id");
  ASSERT_EQ(stored.Type(), VT_ARRAY | VT_UI1);
  EXPECT_EQ(SafeArrayView(stored.Array()).GetByte(0), 0x0A);
  EXPECT_EQ(SafeArrayView(stored.Array()).GetByte(1), 0x1B);
  EXPECT_EQ(FindNameValue(fields, u"start_dt").AsDate(), 43234.375);
  EXPECT_TRUE(FindNameValue(fields, u"MISSING").IsMissingParameter());

  // Replacing an array value by a scalar frees the array (checked by the leak sanitizer).
  AddNameValue(fields, u"Id", Variant::FromInt32(7));
  // "Id" matched the field first added as "ID", so its value changed in place and the count stays
  // at 3.
  EXPECT_EQ(FindNameValue(fields, u"ID").AsInt32(), 7);
  ExpectParallelArrays(fields, 3);
}

// Gives names such as F12; the digits are ASCII, so widening them one by one yields valid UTF-16.
std::u16string NumberedName(char16_t letter, LONG i) {
  const std::string digits = std::to_string(i);
  return letter + std::u16string(digits.begin(), digits.end());
}

// Thousands of names, repeated in other letter cases: first position, first spelling, last value.
TEST(FieldArrays, GrowsWithManyNames) {
  constexpr LONG kNames = 5000;
  FieldArrays fields;
  for (LONG i = 0; i < kNames; ++i) AddNameValue(fields, NumberedName(u'F', i), Variant::FromInt32(i));
  // Runs over the odd numbers from 4999 down to 1 and negates their values through lower-case
  // names. Going backwards shows that a replacement does not move a field: index 4999 ends as
  // -4999, index 4998 keeps 4998.
  for (LONG i = kNames - 1; i >= 0; i -= 2) AddNameValue(fields, NumberedName(u'f', i), Variant::FromInt32(-i));
  ExpectParallelArrays(fields, kNames);
  const std::vector<std::u16string> names = Names(fields);
  const std::vector<LONG> values = IntValues(fields);
  for (LONG i = 0; i < kNames; ++i) {
    EXPECT_EQ(names[static_cast<std::size_t>(i)], NumberedName(u'F', i));
    EXPECT_EQ(values[static_cast<std::size_t>(i)], i % 2 ? -i : i);
    EXPECT_EQ(FindNameValue(fields, NumberedName(u'f', i)).AsInt32(), i % 2 ? -i : i);
  }
}

// Few names are scanned, more are indexed: the same behaviour on both sides of the change and across it,
// with replacements made before the index exists and after.
TEST(FieldArrays, BehavesAlikeScannedAndIndexed) {
  // The counts lie close around 16, 32 and 64, so a change of behaviour at one of these sizes
  // falls between neighbouring cases.
  for (const LONG count : {1, 2, 15, 16, 17, 18, 31, 32, 33, 64, 65, 200}) {
    SCOPED_TRACE(count);
    FieldArrays fields;
    std::vector<std::u16string> expectedNames;
    std::vector<LONG> expectedValues;
    // Overwrites fields 0, 3, 6 and so on below end, and keeps the expected values in step. The
    // end must not exceed the number of fields added so far, or the index into expectedValues
    // would run out of range.
    const auto replaceEveryThird = [&](LONG end) {
      for (LONG i = 0; i < end; i += 3) {
        AddNameValue(fields, NumberedName(u'f', i), Variant::FromInt32(-i));
        expectedValues[static_cast<std::size_t>(i)] = -i;
      }
    };
    for (LONG i = 0; i < count; ++i) {
      AddNameValue(fields, NumberedName(u'F', i), Variant::FromInt32(i));
      expectedNames.push_back(NumberedName(u'F', i));
      expectedValues.push_back(i);
      // Replaces once while the list is still growing; i + 1 includes the field just added. With a
      // count of 17 this happens at i = 8 and touches fields 0, 3 and 6, after which eight more
      // are appended.
      if (i == count / 2) replaceEveryThird(i + 1);
    }
    // Fields replaced halfway receive the same value again, and those added since get their first
    // replacement.
    replaceEveryThird(count);
    ExpectParallelArrays(fields, static_cast<std::size_t>(count));
    EXPECT_EQ(Names(fields), expectedNames);
    EXPECT_EQ(IntValues(fields), expectedValues);
    for (LONG i = 0; i < count; ++i) {
      // Access by position, by array and by name must all agree on the same field.
      EXPECT_EQ(fields.NameAt(static_cast<std::size_t>(i)), expectedNames[static_cast<std::size_t>(i)]);
      EXPECT_EQ(fields.ValueAt(static_cast<std::size_t>(i)).AsInt32(), expectedValues[static_cast<std::size_t>(i)]);
      EXPECT_EQ(FindNameValue(fields, NumberedName(u'f', i)).AsInt32(), expectedValues[static_cast<std::size_t>(i)]);
    }
    // Absent: the next number, a prefix of every name, a name one character longer, the empty name.
    for (const std::u16string& absent :
         {NumberedName(u'F', count), std::u16string(u"F"), NumberedName(u'F', 0) + u"0", std::u16string()})
      EXPECT_EQ(FindNameValue(fields, absent).Type(), VT_EMPTY) << std::string(absent.begin(), absent.end());
  }
}

// The arrays handed over follow every later add and replacement.
TEST(FieldArrays, ArraysFollowLaterChanges) {
  FieldArrays fields;
  AddNameValue(fields, u"A", Variant::FromInt32(1));
  // Reading the arrays between two adds matters here: a result kept from this call must not
  // reappear after the next change.
  EXPECT_EQ(Names(fields), std::vector<std::u16string>{u"A"});
  AddNameValue(fields, u"B", Variant::FromInt32(2));
  AddNameValue(fields, u"a", Variant::FromInt32(3));
  EXPECT_EQ(Names(fields), (std::vector<std::u16string>{u"A", u"B"}));
  EXPECT_EQ(IntValues(fields), (std::vector<LONG>{3, 2}));
  // The copy is independent, so the field C added to the original afterwards does not show up in
  // it.
  const FieldArrays copy = fields;
  AddNameValue(fields, u"C", Variant::FromInt32(4));
  EXPECT_EQ(Names(copy), (std::vector<std::u16string>{u"A", u"B"}));
  EXPECT_EQ(Names(fields), (std::vector<std::u16string>{u"A", u"B", u"C"}));
}

// Only ASCII letters fold: names that differ in a non-ASCII letter's case stay apart.
TEST(FieldArrays, FoldsOnlyAsciiCase) {
  FieldArrays fields;
  AddNameValue(fields, u"STRASSE", Variant::FromInt32(1));
  AddNameValue(fields, u"\u00DCBER", Variant::FromInt32(2));
  AddNameValue(fields, u"\u00FCber", Variant::FromInt32(3));
  AddNameValue(fields, u"strasse", Variant::FromInt32(4));
  EXPECT_EQ(Names(fields), (std::vector<std::u16string>{u"STRASSE", u"\u00DCBER", u"\u00FCber"}));
  EXPECT_EQ(IntValues(fields), (std::vector<LONG>{4, 2, 3}));
}

}  // namespace
