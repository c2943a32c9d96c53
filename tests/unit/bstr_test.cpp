#include "platform/com/bstr.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace {

// A raw BSTR must say whether it is copied or adopted; texts still convert.
static_assert(!std::is_constructible_v<Bstr, BSTR>);
static_assert(!std::is_convertible_v<BSTR, Bstr>);
static_assert(std::is_constructible_v<Bstr, std::u16string_view>);
static_assert(std::is_constructible_v<Bstr, const char16_t*>);
static_assert(std::is_constructible_v<Bstr, const std::u16string&>);

TEST(Bstr, FromTextCopiesEveryCharacter) {
  const std::u16string cases[] = {u"", u"Tarnvik", std::u16string(u"a\0b", 3)};
  for (const std::u16string& text : cases) {
    const Bstr bstr(text);
    ASSERT_NE(bstr.Get(), nullptr) << "an empty text is an empty BSTR, not null";
    EXPECT_EQ(bstr.Length(), text.size());
    EXPECT_EQ(bstr.View(), text);
  }
  EXPECT_EQ(Bstr(u"abc").ToString(), u"abc");
}

TEST(Bstr, CopyLeavesTheOriginalToItsOwner) {
  BSTR original = SysAllocStringLen(AsOle(u"a\0bc"), 4);
  ASSERT_NE(original, nullptr);
  {
    const Bstr copy = Bstr::Copy(original);
    ASSERT_NE(copy.Get(), nullptr);
    EXPECT_NE(copy.Get(), original);
    EXPECT_EQ(copy.View(), std::u16string_view(u"a\0bc", 4)) << "a copy stops at the length, not at a NUL";
  }
  EXPECT_EQ(SysStringLen(original), 4u);  // still the caller's, and alive
  SysFreeString(original);

  EXPECT_EQ(Bstr::Copy(nullptr).Get(), nullptr);
  EXPECT_EQ(Bstr::Copy(nullptr).View(), u"");
}

TEST(Bstr, AdoptTakesOverAndReleaseGivesBack) {
  BSTR allocated = SysAllocString(AsOle(u"xyz"));
  Bstr owner = Bstr::Adopt(allocated);
  EXPECT_EQ(owner.Get(), allocated);
  Bstr moved = std::move(owner);
  EXPECT_EQ(owner.Get(), nullptr);
  EXPECT_EQ(moved.Get(), allocated);
  BSTR back = moved.Release();
  EXPECT_EQ(back, allocated);
  EXPECT_EQ(moved.Get(), nullptr);
  // Adopted again, so that it is freed exactly once (ASan sees a double free or a leak).
  Bstr again = Bstr::Adopt(back);
  *again.Receive() = SysAllocString(AsOle(u"next"));  // Receive freed "xyz"
  EXPECT_EQ(again.View(), u"next");
}

}  // namespace
