/*
 * Checks the ownership rules and typed access of the Variant wrapper. The factories are read back
 * through the accessors, and a wrong type must raise an error whose class name is compared. Copies
 * are told from moves by comparing raw pointers for strings and arrays, and by watching a
 * reference count for interfaces. Release and Adopt pass a raw VARIANT out of the wrapper and back
 * in, leaving one owner at each step.
 */
#include "platform/com/variant.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/error.h"
#include "tests/unit/fixtures/counted_unknown.h"

namespace {

// Takes a reference before Adopt, because Adopt takes over what the raw VARIANT holds without
// adding one. The variant later gives that reference back, so the caller's own count is untouched.
Variant UnknownVariant(CountedUnknown* object) {
  object->AddRef();
  VARIANT raw;
  VariantInit(&raw);
  raw.vt = VT_UNKNOWN;
  raw.punkVal = object;
  return Variant::Adopt(&raw);
}

// Turns the thrown Error into its class name, so a test can compare it as a value; an action that
// throws nothing gives the marker text, which matches no expected class. Other exception types
// pass through and fail the test.
std::u16string ClassOfError(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.ClassName();
  }
  return u"<no error>";
}

TEST(Variant, FactoriesSetTypeAndValue) {
  EXPECT_EQ(Variant().Type(), VT_EMPTY);
  EXPECT_EQ(Variant::FromString(u"Tarnvik").AsString(), u"Tarnvik");
  EXPECT_EQ(Variant::FromString(u"").AsString(), u"");
  // The explicit length 3 keeps the embedded null; built from the literal alone, the string would
  // end after "a".
  EXPECT_EQ(Variant::FromString(std::u16string(u"a\0b", 3)).AsString(), std::u16string(u"a\0b", 3));
  // An empty variant reads as an empty string, although AsBool on one is an error in the next
  // test.
  EXPECT_EQ(Variant().AsString(), u"");
  EXPECT_EQ(Variant::FromInt32(-42).AsInt32(), -42);
  EXPECT_EQ(Variant::FromDouble(1.5).AsDouble(), 1.5);
  EXPECT_EQ(Variant::FromDate(43234.375).AsDate(), 43234.375);
  EXPECT_TRUE(Variant::FromBool(true).AsBool());
  EXPECT_EQ(Variant::FromBool(true).Get().boolVal, VARIANT_TRUE);
  EXPECT_FALSE(Variant::FromBool(false).AsBool());
  const Variant missing = Variant::MissingParameter();
  EXPECT_EQ(missing.Type(), VT_ERROR);
  EXPECT_EQ(missing.Get().scode, DISP_E_PARAMNOTFOUND);
  EXPECT_TRUE(missing.IsMissingParameter());
  EXPECT_FALSE(Variant::FromError(E_FAIL).IsMissingParameter());
  EXPECT_FALSE(missing.IsArray());
  EXPECT_EQ(missing.Array(), nullptr);
}

TEST(Variant, AccessorsRequireTheirType) {
  const std::function<void()> mismatches[] = {
      [] { (void)Variant::FromInt32(1).AsString(); },
      [] { (void)Variant::FromString(u"1").AsInt32(); },
      [] { (void)Variant::FromInt32(1).AsDouble(); },
      [] { (void)Variant::FromDouble(1).AsDate(); },
      [] { (void)Variant().AsBool(); },
      [] { (void)Variant::MissingParameter().AsString(); },
  };
  for (const auto& mismatch : mismatches) EXPECT_EQ(ClassOfError(mismatch), u"EVariantError");
}

TEST(Variant, CopiesAreDeep) {
  const Variant text = Variant::FromString(u"abc");
  Variant copy = text;
  EXPECT_NE(copy.Get().bstrVal, text.Get().bstrVal);
  EXPECT_EQ(copy.AsString(), u"abc");

  SafeArray array = SafeArray::CreateVector(VT_VARIANT, 0, 1);
  array.PutVariant(0, text);
  const Variant list = Variant::FromArray(std::move(array));
  EXPECT_EQ(list.Type(), VT_ARRAY | VT_VARIANT);
  Variant listCopy;
  listCopy = list;
  ASSERT_NE(listCopy.Array(), list.Array());
  // Writing through the copy shows what differing pointers alone do not: had the elements been
  // shared, list would now hold the 1 as well.
  SafeArrayView(listCopy.Array()).PutVariant(0, Variant::FromInt32(1));
  EXPECT_EQ(SafeArrayView(list.Array()).GetVariant(0).AsString(), u"abc");
  EXPECT_EQ(SafeArrayView(listCopy.Array()).GetVariant(0).AsInt32(), 1);

  copy = copy;  // self-assignment keeps the value
  EXPECT_EQ(copy.AsString(), u"abc");
}

TEST(Variant, MovesTransferOwnership) {
  Variant source = Variant::FromString(u"abc");
  const BSTR held = source.Get().bstrVal;
  Variant moved = std::move(source);
  EXPECT_EQ(source.Type(), VT_EMPTY);  // NOLINT(bugprone-use-after-move): moved-from state is defined
  EXPECT_EQ(moved.Get().bstrVal, held);

  Variant target = Variant::FromInt32(1);
  target = std::move(moved);
  EXPECT_EQ(target.Get().bstrVal, held);

  VARIANT raw = target.Release();
  EXPECT_EQ(target.Type(), VT_EMPTY);
  // After Release the raw VARIANT is the sole owner of the string, so it must be adopted or
  // cleared or the string leaks.
  EXPECT_EQ(raw.bstrVal, held);
  Variant adopted = Variant::Adopt(&raw);
  EXPECT_EQ(raw.vt, VT_EMPTY);
  EXPECT_EQ(adopted.AsString(), u"abc");

  // Receive drops the held string and offers an empty slot, so a function filling it overwrites
  // nothing that is still owned.
  VARIANT* slot = adopted.Receive();
  EXPECT_EQ(slot->vt, VT_EMPTY);
}

TEST(Variant, HoldsOneReferenceOnAnInterface) {
  CountedUnknown object;
  {
    Variant first = UnknownVariant(&object);
    EXPECT_EQ(object.references, 2u);
    Variant second = first;
    EXPECT_EQ(object.references, 3u);
    Variant third = std::move(second);
    EXPECT_EQ(object.references, 3u);
    third.Reset();
    EXPECT_EQ(object.references, 2u);
  }
  // second was emptied by the move and third by Reset, so the end of the scope releases just the
  // reference of first: 2 becomes 1.
  EXPECT_EQ(object.references, 1u);
}

TEST(Variant, FromArrayTakesTheElementType) {
  EXPECT_EQ(Variant::FromArray(SafeArray::CreateVector(VT_UI1, 0, 2)).Type(), VT_ARRAY | VT_UI1);
  EXPECT_EQ(Variant::FromArray(SafeArray::CreateVector(VT_VARIANT, 0, 0)).Type(), VT_ARRAY | VT_VARIANT);
  // A SafeArray that holds no array has no element type to take over, unlike the vector of zero
  // elements above.
  EXPECT_EQ(ClassOfError([] { (void)Variant::FromArray(SafeArray()); }), u"EOleSysError");
}

}  // namespace
