// The POSIX SAFEARRAY functions, through their C interface: bounds, element copies, locks.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/Com.h"
#include "tests/unit/fixtures/counted_unknown.h"

namespace {

constexpr USHORT kCreateVector = 0x2000;  // FADF_CREATEVECTOR

// Keeps a null BSTR apart from an empty one. The length comes from SysStringLen, so embedded null
// characters survive.
std::u16string Text(BSTR text) {
  return text ? std::u16string(text, SysStringLen(text)) : u"(null)";
}

// The BSTR elements of a vector as texts; null ones as "(null)".
std::vector<std::u16string> Texts(SAFEARRAY* array) {
  // Counts from zero and adds the lower bound, so it also works after a redim has moved that
  // bound. SafeArrayGetElement hands out a copy of the BSTR, which has to be freed here.
  std::vector<std::u16string> texts;
  for (LONG i = 0; i < static_cast<LONG>(array->rgsabound[0].cElements); ++i) {
    LONG index = array->rgsabound[0].lLbound + i;
    BSTR text = nullptr;
    EXPECT_EQ(SafeArrayGetElement(array, &index, &text), S_OK);
    texts.push_back(Text(text));
    SysFreeString(text);
  }
  return texts;
}

TEST(ComPosixSafeArray, BoundsOfVectorsAndMatrices) {
  // Five elements from -2 end at -2 + 5 - 1 = 2.
  SAFEARRAY* vector = SafeArrayCreateVector(VT_VARIANT, -2, 5);
  LONG lower = 0, upper = 0;
  VARTYPE vt = 0;
  EXPECT_EQ(SafeArrayGetDim(vector), 1u);
  EXPECT_EQ(SafeArrayGetLBound(vector, 1, &lower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(vector, 1, &upper), S_OK);
  EXPECT_EQ(lower, -2);
  EXPECT_EQ(upper, 2);
  EXPECT_EQ(SafeArrayGetVartype(vector, &vt), S_OK);
  EXPECT_EQ(vt, VT_VARIANT);
  EXPECT_EQ(SafeArrayGetElemsize(vector), sizeof(VARIANT));
  // Dimensions are numbered from 1, so for a vector both 2 and 0 are out of range.
  EXPECT_EQ(SafeArrayGetLBound(vector, 2, &lower), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetLBound(vector, 0, &lower), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayDestroy(vector), S_OK);

  // Two dimensions: bounds by dimension number, the first index varying fastest in memory.
  SAFEARRAYBOUND bounds[] = {{2, 1}, {3, 10}};
  // A SAFEARRAYBOUND holds the element count first and the lower bound second: the dimensions run
  // over 1..2 and 10..12.
  SAFEARRAY* matrix = SafeArrayCreate(VT_I4, 2, bounds);
  ASSERT_NE(matrix, nullptr);
  EXPECT_EQ(SafeArrayGetLBound(matrix, 1, &lower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(matrix, 2, &upper), S_OK);
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 12);
  LONG value = 99;
  LONG indices[] = {2, 11};
  ASSERT_EQ(SafeArrayPutElement(matrix, indices, &value), S_OK);
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(matrix, &data), S_OK);
  // Indices {2, 11} lie 1 past the lower bound in both dimensions. The first dimension has 2
  // elements, so the flat position is 1 + 1 * 2 = 3.
  EXPECT_EQ(static_cast<LONG*>(data)[1 + 1 * 2], 99);
  ASSERT_EQ(SafeArrayUnaccessData(matrix), S_OK);
  // 11 is valid in the second dimension, but 3 exceeds the first one's upper bound of 2; a single
  // bad index is enough.
  LONG outside[] = {3, 11};
  EXPECT_EQ(SafeArrayGetElement(matrix, outside, &value), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayDestroy(matrix), S_OK);

  // VT_EMPTY is not an element type, so creation returns null. Destroying null is accepted as
  // doing nothing.
  EXPECT_EQ(SafeArrayCreateVector(VT_EMPTY, 0, 1), nullptr);
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(ComPosixSafeArray, ElementsAreCopiedInAndOutAndFreedWithTheArray) {
  // The object starts with the test's own reference, so the count is 1 plus the references the
  // arrays and variants hold.
  CountedUnknown object;
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  VARIANT element;
  VariantInit(&element);
  element.vt = VT_UNKNOWN;
  // Assigned without AddRef: `element` only lends the pointer and must therefore not be cleared at
  // the end.
  element.punkVal = &object;
  LONG index = 0;
  ASSERT_EQ(SafeArrayPutElement(array, &index, &element), S_OK);
  // The array made its own copy of the VARIANT and took one reference for it.
  EXPECT_EQ(object.references, 2u);
  // Putting again replaces (and releases) what was there.
  ASSERT_EQ(SafeArrayPutElement(array, &index, &element), S_OK);
  EXPECT_EQ(object.references, 2u);

  VARIANT out;
  out.vt = VT_I4;  // whatever the out-parameter held is ignored, not freed
  ASSERT_EQ(SafeArrayGetElement(array, &index, &out), S_OK);
  EXPECT_EQ(out.vt, VT_UNKNOWN);
  // The test's own, the array's and the one in `out`, which VariantClear then gives back.
  EXPECT_EQ(object.references, 3u);
  VariantClear(&out);

  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(array, &copy), S_OK);
  // The copied array holds a reference of its own; destroying it must return exactly that one.
  EXPECT_EQ(object.references, 3u);
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
  EXPECT_EQ(object.references, 2u);

  ASSERT_EQ(SafeArrayLock(array), S_OK);
  // The refused destroy must leave the array intact, since it is unlocked and destroyed again
  // below.
  EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnlock(array), S_OK);
  // One unlock too many is reported and must not push the lock count below zero, or the destroy
  // that follows would fail.
  EXPECT_EQ(SafeArrayUnlock(array), E_UNEXPECTED);
  EXPECT_EQ(SafeArrayDestroy(array), S_OK);
  EXPECT_EQ(object.references, 1u);
}

// A vector is one block, the elements right after the descriptor, as oleaut32 makes it; its copy is an
// ordinary array. Destroying either frees what the elements hold and each block once (the sanitizers see
// a free of the inner pointer or a leak).
TEST(ComPosixSafeArray, VectorsAreOneBlockAndTheirCopiesAreNot) {
  for (const ULONG count : {0u, 1u, 3u}) {
    SCOPED_TRACE(count);
    CountedUnknown object;
    SAFEARRAY* vector = SafeArrayCreateVector(VT_VARIANT, 1, count);
    ASSERT_NE(vector, nullptr);
    EXPECT_TRUE(vector->fFeatures & kCreateVector);
    // `vector + 1` is the address just past the descriptor, where the elements of a one-block
    // vector begin. This holds for an empty vector too.
    EXPECT_EQ(vector->pvData, static_cast<void*>(vector + 1));
    VARIANT element;
    VariantInit(&element);
    element.vt = VT_UNKNOWN;
    element.punkVal = &object;
    for (LONG i = 1; i <= static_cast<LONG>(count); ++i) ASSERT_EQ(SafeArrayPutElement(vector, &i, &element), S_OK);
    // With count 3 the references go from 1 to 4, to 7 with the copy, back to 4 when the vector is
    // destroyed and to 1 when the copy is.
    EXPECT_EQ(object.references, 1 + count);

    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(vector, &copy), S_OK);
    // The flag describes how the memory was allocated, not the contents, so it must not be carried
    // over with the bounds.
    EXPECT_FALSE(copy->fFeatures & kCreateVector);
    EXPECT_EQ(copy->rgsabound[0].lLbound, 1);
    EXPECT_EQ(copy->rgsabound[0].cElements, count);
    EXPECT_EQ(object.references, 1 + 2 * count);
    for (LONG i = 1; i <= static_cast<LONG>(count); ++i) {
      VARIANT out;
      ASSERT_EQ(SafeArrayGetElement(copy, &i, &out), S_OK);
      EXPECT_EQ(out.vt, VT_UNKNOWN);
      EXPECT_EQ(out.punkVal, &object);
      VariantClear(&out);
    }
    EXPECT_EQ(SafeArrayDestroy(vector), S_OK);
    EXPECT_EQ(object.references, 1 + count);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
    EXPECT_EQ(object.references, 1u);
  }
}

// Redim keeps the elements within the new bounds whether they share the descriptor's block (a vector,
// which moves them out to grow) or have one of their own.
TEST(ComPosixSafeArray, RedimKeepsElementsOfVectorsAndOtherArrays) {
  const struct {
    const char* how;
    // Lambdas without captures convert to plain function pointers, so each way of creating the
    // array runs through the same steps below.
    SAFEARRAY* (*create)();
  } ways[] = {
      {"SafeArrayCreateVector", [] { return SafeArrayCreateVector(VT_BSTR, 0, 3); }},
      {"SafeArrayCreate",
       [] {
         SAFEARRAYBOUND bound{3, 0};
         return SafeArrayCreate(VT_BSTR, 1, &bound);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    SAFEARRAY* array = way.create();
    ASSERT_NE(array, nullptr);
    for (LONG i = 0; i < 3; ++i) {
      std::u16string text(1, static_cast<char16_t>(u'a' + i));
      BSTR element = SysAllocStringLen(text.data(), 1);
      // For VT_BSTR the BSTR itself is passed, not its address. The array stores a copy, so
      // `element` is freed right after.
      ASSERT_EQ(SafeArrayPutElement(array, &i, element), S_OK);
      SysFreeString(element);
    }
    // Remembered to tell whether the shrink below moved the elements.
    void* const block = array->pvData;

    SAFEARRAYBOUND shrink{2, 0};
    ASSERT_EQ(SafeArrayRedim(array, &shrink), S_OK);
    EXPECT_EQ(Texts(array), (std::vector<std::u16string>{u"a", u"b"}));
    // Only a vector is held to staying in place when it shrinks; for the other array nothing is
    // said about the address.
    if (array->fFeatures & kCreateVector) {
      EXPECT_EQ(array->pvData, block);
    }

    SAFEARRAYBOUND grow{5, 0};
    ASSERT_EQ(SafeArrayRedim(array, &grow), S_OK);
    // The shrink freed "c", so growing again must give a null in its slot and not the old pointer.
    EXPECT_EQ(Texts(array), (std::vector<std::u16string>{u"a", u"b", u"(null)", u"(null)", u"(null)"}));
    LONG last = 4;
    BSTR element = SysAllocStringLen(u"e", 1);
    ASSERT_EQ(SafeArrayPutElement(array, &last, element), S_OK);
    SysFreeString(element);

    // Taken before the last shrink, so that the copy shows whether it has its own strings: it must
    // keep all five elements while the original drops to one.
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(array, &copy), S_OK);
    SAFEARRAYBOUND again{1, 0};
    ASSERT_EQ(SafeArrayRedim(array, &again), S_OK);
    EXPECT_EQ(Texts(array), std::vector<std::u16string>{u"a"});
    EXPECT_EQ(Texts(copy), (std::vector<std::u16string>{u"a", u"b", u"(null)", u"(null)", u"e"}));
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
  }
}

TEST(ComPosixSafeArray, RedimGrowsZeroedAndShrinkingClears) {
  CountedUnknown object;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, 2);
  // For VT_UNKNOWN the interface pointer itself is passed. Both slots take a reference: 1 + 2 = 3.
  for (LONG index : {0, 1}) ASSERT_EQ(SafeArrayPutElement(array, &index, &object), S_OK);
  EXPECT_EQ(object.references, 3u);

  SAFEARRAYBOUND grow{5, 0};
  ASSERT_EQ(SafeArrayRedim(array, &grow), S_OK);
  LONG index = 4;
  // Starts as a non-null pointer, so that the null seen afterwards must have been written by the
  // call.
  IUnknown* out = &object;
  ASSERT_EQ(SafeArrayGetElement(array, &index, &out), S_OK);
  EXPECT_EQ(out, nullptr);

  SAFEARRAYBOUND shrink{1, 3};  // the lower bound may move as well
  ASSERT_EQ(SafeArrayRedim(array, &shrink), S_OK);
  // Only the first element fits, so the second one's reference is released: 3 - 1 = 2. The
  // survivor is now found at index 3.
  EXPECT_EQ(object.references, 2u);
  LONG lower = 0, upper = 0;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  EXPECT_EQ(lower, 3);
  EXPECT_EQ(upper, 3);

  ASSERT_EQ(SafeArrayLock(array), S_OK);
  // Redim could move or free elements that the holder of the lock is using, so it is refused just
  // as destroying is.
  EXPECT_EQ(SafeArrayRedim(array, &grow), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnlock(array), S_OK);
  EXPECT_EQ(SafeArrayDestroy(array), S_OK);
  EXPECT_EQ(object.references, 1u);
}

}  // namespace

#endif  // _WIN32
