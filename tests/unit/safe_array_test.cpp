/*
 * Exercises the SafeArray wrapper and its borrowing counterpart SafeArrayView: creation, bounds,
 * element access, resizing, deep copies, data locks and views. The tests build arrays with
 * CreateVector or VariantVector, change them through the wrapper or a view, and read the result
 * back, sometimes through the other of the two, to show that both reach the same storage.
 * FailureOf turns a thrown error into a plain value, so that class name, code and message can be
 * compared. Bounds at the ends of LONG recur because index arithmetic overflows there.
 */
#include "platform/com/safe_array.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/error.h"
#include "platform/com/variant.h"

namespace {

// LONG as the automation API has it (32 bits), not the C library's long.
constexpr LONG kLongMax = std::numeric_limits<LONG>::max();
constexpr LONG kLongMin = std::numeric_limits<LONG>::min();

// What FailureOf saw. `code` carries a system error code only for EOleSysError and stays 0
// otherwise.
struct Failure {
  std::u16string className;
  long code = 0;
  std::u16string message;
};

// The EOleSysError handler stands first so that its code is kept; another Error is reported with
// code 0. An action that throws nothing gives "<no error>", which makes a missing exception show
// up as a failed comparison. Exceptions of other types pass through to the test framework.
Failure FailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EOleSysError& error) {
    return {error.ClassName(), error.Code(), error.Message()};
  } catch (const Error& error) {
    return {error.ClassName(), 0, error.Message()};
  }
  return {u"<no error>", 0, u""};
}

TEST(SafeArray, VectorsHaveTheirBoundsAndType) {
  const struct {
    VARTYPE vt;
    LONG lower;
    ULONG count;
  } cases[] = {{VT_VARIANT, 0, 3},  {VT_UI1, 0, 16},    {VT_UI1, 5, 2},
               {VT_VARIANT, -3, 4}, {VT_VARIANT, 0, 0}, {VT_UI1, 1, 0}};
  for (const auto& c : cases) {
    const SafeArray array = SafeArray::CreateVector(c.vt, c.lower, c.count);
    ASSERT_TRUE(array);
    EXPECT_EQ(array.ElementType(), c.vt);
    EXPECT_EQ(array.LowerBound(), c.lower);
    // The upper bound is inclusive: lower -3 with 4 elements ends at -3 + 4 - 1 = 0. An empty
    // vector therefore ends one below its lower bound, as with lower 1 and count 0, which gives 0.
    EXPECT_EQ(array.UpperBound(), c.lower + static_cast<LONG>(c.count) - 1);
    EXPECT_EQ(array.Count(), c.count);
  }
}

// Walking from the lower to the upper bound at the ends of LONG: an array ending at its maximum, one
// starting at its minimum, and an empty one at the minimum, whose upper bound wraps to the maximum.
TEST(SafeArray, IndicesRunFromLowerToUpperBoundWithoutOverflow) {
  const struct {
    LONG lower;
    ULONG count;
    std::vector<LONG> indices;
  } cases[] = {
      {kLongMax, 1, {kLongMax}}, {kLongMax - 2, 3, {kLongMax - 2, kLongMax - 1, kLongMax}},
      {kLongMin, 0, {}},         {kLongMin, 2, {kLongMin, kLongMin + 1}},
      {-1, 3, {-1, 0, 1}},       {0, 0, {}},
      {kLongMax, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lower) + " + " + std::to_string(c.count));
    SafeArray array = SafeArray::CreateVector(VT_UI1, c.lower, c.count);
    // The stored values start at 1, so that an element never written, still zero, differs from the
    // first one.
    for (ULONG k = 0; k < c.count; ++k) array.PutByte(c.indices[k], static_cast<BYTE>(k + 1));
    EXPECT_EQ(SafeArrayView(array.Get()).Count(), c.count);
    EXPECT_EQ(array.Count(), c.count);
    std::vector<LONG> walked;
    std::vector<BYTE> bytes;
    // A loop of the form `i <= upper` would not end at kLongMax and would run through the whole
    // range for the empty array at kLongMin, so the walk has to go by the count.
    for (LONG i : SafeArrayView(array.Get()).Indices()) {
      walked.push_back(i);
      bytes.push_back(array.GetByte(i));
      // Stops a walk that does not end, before the vectors fill the memory.
      ASSERT_LE(walked.size(), c.count);
    }
    EXPECT_EQ(walked, c.indices);
    for (ULONG k = 0; k < bytes.size(); ++k) EXPECT_EQ(bytes[k], k + 1);
    // Size and subscript are checked apart from the iterators, since they compute the index from
    // the position in their own way.
    const SafeArrayIndices indices = SafeArrayView(array.Get()).Indices();
    ASSERT_EQ(indices.size(), c.count);
    for (ULONG k = 0; k < c.count; ++k) EXPECT_EQ(indices[k], c.indices[k]);
  }
}

TEST(SafeArray, ElementsAreCopiedInAndOut) {
  SafeArray array = SafeArray::CreateVector(VT_VARIANT, 1, 3);
  Variant text = Variant::FromString(u"abc");
  array.PutVariant(1, text);
  array.PutVariant(2, Variant::FromInt32(7));
  // Reassigning the source frees its old string; element 1 must still read "abc" from its own
  // copy.
  text = Variant::FromString(u"changed");
  EXPECT_EQ(array.GetVariant(1).AsString(), u"abc");
  EXPECT_EQ(array.GetVariant(2).AsInt32(), 7);
  // Index 3 was never written, and a fresh VARIANT element is VT_EMPTY.
  EXPECT_EQ(array.GetVariant(3).Type(), VT_EMPTY);

  Variant out = array.GetVariant(1);
  // Two reads of one element must return separate strings, as each Variant frees its own. `out` is
  // still alive here, so its address cannot have been reused for the second read.
  EXPECT_NE(out.Get().bstrVal, array.GetVariant(1).Get().bstrVal);

  SafeArray bytes = SafeArray::CreateVector(VT_UI1, 0, 2);
  bytes.PutByte(0, 0x0A);
  bytes.PutByte(1, 0xFF);
  EXPECT_EQ(bytes.GetByte(0), 0x0A);
  EXPECT_EQ(bytes.GetByte(1), 0xFF);
}

TEST(SafeArray, ResizeKeepsElementsAndTheLowerBound) {
  SafeArray array = SafeArray::CreateVector(VT_VARIANT, 2, 2);
  array.PutVariant(2, Variant::FromString(u"a"));
  array.PutVariant(3, Variant::FromString(u"b"));
  // Resize takes an element count, not an upper bound: 4 elements from lower bound 2 end at 2 + 4
  // - 1 = 5. The added elements are VT_EMPTY.
  array.Resize(4);
  EXPECT_EQ(array.LowerBound(), 2);
  EXPECT_EQ(array.UpperBound(), 5);
  EXPECT_EQ(array.GetVariant(3).AsString(), u"b");
  EXPECT_EQ(array.GetVariant(5).Type(), VT_EMPTY);
  // Shrinking drops elements from the end, so "b" at index 3 goes and "a" at index 2 stays.
  array.Resize(1);
  EXPECT_EQ(array.UpperBound(), 2);
  EXPECT_EQ(array.GetVariant(2).AsString(), u"a");
  array.Resize(0);
  EXPECT_EQ(array.Count(), 0u);
}

TEST(SafeArray, VariantVectorsTakeTheirElementsInTurn) {
  for (const ULONG count : {0u, 1u, 3u}) {
    std::vector<ULONG> asked;
    // The callback is given the zero-based position; `asked` records the calls, to show that they
    // come in ascending order.
    const SafeArray array = SafeArray::VariantVector(count, [&](ULONG i) {
      asked.push_back(i);
      // Alternating types make an element that landed in the wrong slot fail on its type as well
      // as its value.
      return i % 2 ? Variant::FromInt32(static_cast<LONG>(i)) : Variant::FromString(u"element");
    });
    EXPECT_EQ(array.ElementType(), VT_VARIANT);
    EXPECT_EQ(array.LowerBound(), 0);
    ASSERT_EQ(array.Count(), count);
    for (ULONG i = 0; i < count; ++i) {
      EXPECT_EQ(asked[i], i);
      const Variant element = array.GetVariant(static_cast<LONG>(i));
      if (i % 2) {
        EXPECT_EQ(element.AsInt32(), static_cast<LONG>(i));
      } else {
        EXPECT_EQ(element.AsString(), u"element");
      }
    }
    // Not locked any more: resizing works.
    array.Resize(count + 1);
  }
}

// An element that throws leaves nothing behind: the elements made before it go with the array (the leak
// sanitizer checks).
TEST(SafeArray, VariantVectorsFreeWhatWasMadeWhenAnElementThrows) {
  const Failure failure = FailureOf([] {
    SafeArray::VariantVector(3, [](ULONG i) {
      // By the third call two strings are already stored, so unwinding has something to free. The
      // exception itself must reach the caller unchanged.
      if (i == 2) throw EConvertError(u"no third");
      return Variant::FromString(u"made");
    });
  });
  EXPECT_EQ(failure.message, u"no third");
}

TEST(SafeArray, CopyOfIsDeep) {
  SafeArray original = SafeArray::CreateVector(VT_VARIANT, 0, 1);
  original.PutVariant(0, Variant::FromString(u"abc"));
  SafeArray copy = SafeArray::CopyOf(original.Get());
  // Overwriting the original releases its string; a shallow copy would now point to freed memory.
  original.PutVariant(0, Variant::FromInt32(1));
  EXPECT_EQ(copy.GetVariant(0).AsString(), u"abc");
  EXPECT_EQ(SafeArray::CopyOf(nullptr).Get(), nullptr);
}

TEST(SafeArray, FailuresBecomeErrorsWithTheSystemText) {
  // Valid indices are 0 and 1, so the cases below try the first index past each end. The null view
  // has no array to ask and reports an invalid argument instead of a bad index.
  SafeArray array = SafeArray::CreateVector(VT_VARIANT, 0, 2);
  const struct {
    std::function<void()> action;
    long code;
    std::u16string message;
  } cases[] = {
      {[&] { (void)array.GetVariant(2); }, DISP_E_BADINDEX, u"Invalid index."},
      {[&] { array.PutVariant(-1, Variant()); }, DISP_E_BADINDEX, u"Invalid index."},
      {[&] { (void)SafeArrayView(nullptr).LowerBound(); }, E_INVALIDARG, u"The parameter is incorrect."},
  };
  for (const auto& c : cases) {
    const Failure failure = FailureOf(c.action);
    EXPECT_EQ(failure.className, u"EOleSysError");
    EXPECT_EQ(failure.code, c.code);
    EXPECT_EQ(failure.message, c.message);
  }
}

TEST(SafeArray, TheDataLockHoldsForItsScope) {
  SafeArray array = SafeArray::CreateVector(VT_UI1, 0, 2);
  {
    // The lock lives as long as this object, so the inner block decides when resizing is possible
    // again.
    const SafeArrayDataLock data = array.AccessData();
    ASSERT_TRUE(data);
    // Writes straight into the element storage; GetByte reads the value back after the lock has
    // ended.
    static_cast<BYTE*>(data.Get())[1] = 0x42;
    // A resize could move the storage that `data` points to, so it is refused while the lock is
    // held.
    EXPECT_EQ(FailureOf([&] { array.Resize(3); }).code, DISP_E_ARRAYISLOCKED);
    // Locks nest: a second one neither fails nor ends the first.
    {
      const SafeArrayDataLock again = array.AccessData();
      EXPECT_TRUE(again);
    }
    // The inner lock is gone but the outer one still counts, so the array must remain locked.
    EXPECT_EQ(FailureOf([&] { array.Resize(3); }).code, DISP_E_ARRAYISLOCKED);
  }
  EXPECT_EQ(array.GetByte(1), 0x42);
  array.Resize(3);
  EXPECT_EQ(array.Count(), 3u);
  // Release gives up ownership, so the test destroys the raw array itself. SafeArrayDestroy
  // refuses a locked array, which makes S_OK the proof that the lock count is back to zero.
  EXPECT_EQ(SafeArrayDestroy(array.Release()), S_OK) << "the lock was left held";

  // Without an array the lock is merely empty and tests false; nothing is thrown.
  EXPECT_FALSE(SafeArrayView(nullptr).AccessData());
}

TEST(SafeArrayView, BorrowsTheArrayOfAVariantWithoutOwningIt) {
  // The variant takes over the temporary array and frees it, so the views below must not.
  Variant list = Variant::FromArray(SafeArray::CreateVector(VT_VARIANT, kLongMin, 2));
  {
    const SafeArrayView view(list.Array());
    ASSERT_TRUE(view);
    EXPECT_EQ(view.Get(), list.Array());
    EXPECT_EQ(view.ElementType(), VT_VARIANT);
    EXPECT_EQ(view.LowerBound(), kLongMin);
    EXPECT_EQ(view.UpperBound(), kLongMin + 1);
    EXPECT_EQ(view.Count(), 2u);
    // A const view still writes elements: const covers which array it refers to, not the contents.
    view.PutVariant(kLongMin + 1, Variant::FromString(u"b"));
    // Copying a view copies the reference and not the elements, so the copy sees what the first
    // one wrote.
    const SafeArrayView copy = view;
    EXPECT_EQ(copy.GetVariant(kLongMin + 1).AsString(), u"b");
  }
  // The views are gone; the array is still the variant's, with what they wrote.
  EXPECT_EQ(SafeArrayView(list.Array()).GetVariant(kLongMin + 1).AsString(), u"b");
  EXPECT_EQ(SafeArrayView(list.Array()).GetVariant(kLongMin).Type(), VT_EMPTY);

  // An owning array is a view as well; slicing it off borrows.
  SafeArray owned = SafeArray::CreateVector(VT_UI1, kLongMax, 1);
  const SafeArrayView borrowed = owned;
  // The write through the view must appear in `owned`, which shows that the slice shares the array
  // instead of copying it.
  borrowed.PutByte(kLongMax, 0x7F);
  EXPECT_EQ(owned.GetByte(kLongMax), 0x7F);
  EXPECT_EQ(borrowed.Indices().size(), 1u);
  EXPECT_EQ(*borrowed.Indices().begin(), kLongMax);
}

}  // namespace
