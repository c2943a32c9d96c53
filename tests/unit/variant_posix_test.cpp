// The POSIX VARIANT functions, through their C interface: what a VARIANT holds it owns.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <string>

#include "platform/com/Com.h"
#include "tests/unit/fixtures/counted_unknown.h"

namespace {

TEST(ComPosixVariant, CopyAndClearOwnWhatTheyHold) {
  VARIANT text, copy;
  // VariantCopy clears its destination first, so an uninitialised vt there could make it free a
  // garbage pointer.
  VariantInit(&text);
  VariantInit(&copy);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(u"abc");
  ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
  // Two pointers mean two allocations; a shared string would be freed twice once both variants are
  // cleared.
  EXPECT_NE(copy.bstrVal, text.bstrVal);
  EXPECT_EQ(std::u16string(copy.bstrVal), u"abc");
  // Copying onto itself must not free the string before reading it.
  EXPECT_EQ(VariantCopy(&copy, &copy), S_OK);

  // Copying over a value frees that value first.
  VARIANT number;
  VariantInit(&number);
  number.vt = VT_I4;
  number.lVal = 5;
  ASSERT_EQ(VariantCopy(&copy, &number), S_OK);
  EXPECT_EQ(copy.vt, VT_I4);
  EXPECT_EQ(copy.lVal, 5);

  EXPECT_EQ(VariantClear(&text), S_OK);
  EXPECT_EQ(text.vt, VT_EMPTY);

  CountedUnknown object;
  VARIANT unknown, unknownCopy;
  VariantInit(&unknown);
  VariantInit(&unknownCopy);
  unknown.vt = VT_UNKNOWN;
  // Plain assignment adds no reference, so unknown borrows the object's own: the count goes from 1
  // to 2 with the copy and back to 1 when that copy is cleared.
  unknown.punkVal = &object;
  ASSERT_EQ(VariantCopy(&unknownCopy, &unknown), S_OK);
  EXPECT_EQ(object.references, 2u);
  EXPECT_EQ(VariantClear(&unknownCopy), S_OK);
  EXPECT_EQ(object.references, 1u);

  VARIANT bad;
  VariantInit(&bad);
  bad.vt = 0x7F;
  // With an unknown tag neither function can tell what the value owns, so both report an error.
  EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
  EXPECT_EQ(VariantCopy(&copy, &bad), DISP_E_BADVARTYPE);
}

TEST(ComPosixVariant, ArraysAreCopiedDeeplyAndLockedOnesStay) {
  VARIANT list, copy;
  VariantInit(&list);
  VariantInit(&copy);
  list.vt = VT_ARRAY | VT_BSTR;
  list.parray = SafeArrayCreateVector(VT_BSTR, 0, 1);
  BSTR text = SysAllocString(u"abc");
  LONG index = 0;
  ASSERT_EQ(SafeArrayPutElement(list.parray, &index, text), S_OK);
  SysFreeString(text);  // the array holds its own copy
  ASSERT_EQ(VariantCopy(&copy, &list), S_OK);
  EXPECT_NE(copy.parray, list.parray);
  BSTR out = nullptr;
  ASSERT_EQ(SafeArrayGetElement(copy.parray, &index, &out), S_OK);
  EXPECT_EQ(std::u16string(out), u"abc");
  // SafeArrayGetElement hands out a new string that the caller has to free.
  SysFreeString(out);

  ASSERT_EQ(SafeArrayLock(list.parray), S_OK);
  EXPECT_EQ(VariantClear(&list), DISP_E_ARRAYISLOCKED);
  // A refused clear leaves the variant intact, which is why the same call succeeds after the
  // unlock.
  EXPECT_EQ(list.vt, VT_ARRAY | VT_BSTR);
  ASSERT_EQ(SafeArrayUnlock(list.parray), S_OK);
  EXPECT_EQ(VariantClear(&list), S_OK);
  EXPECT_EQ(VariantClear(&copy), S_OK);
}

}  // namespace

#endif  // _WIN32
