// The POSIX BSTR as the Windows API lays it out, through its C interface.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/com/Com.h"

namespace {

TEST(ComPosixBstr, IsLengthPrefixedAndTerminated) {
  const struct {
    const char16_t* text;
    // Given separately because u"a\0b" has a NUL inside: counting up to the first NUL would give 1
    // instead of 3.
    UINT length;
  } cases[] = {{u"", 0}, {u"a", 1}, {u"Tarnvik", 7}, {u"a\0b", 3}};
  for (const auto& c : cases) {
    BSTR bstr = SysAllocStringLen(c.text, c.length);
    ASSERT_NE(bstr, nullptr);
    EXPECT_EQ(SysStringLen(bstr), c.length);
    // The prefix counts bytes without the terminator: the 7 UTF-16 units of "Tarnvik" are stored
    // as 14.
    std::uint32_t prefix;
    std::memcpy(&prefix, reinterpret_cast<char*>(bstr) - 4, 4);
    EXPECT_EQ(prefix, c.length * 2);
    EXPECT_EQ(bstr[c.length], u'\0');
    EXPECT_EQ(std::memcmp(bstr, c.text, c.length * 2), 0);
    SysFreeString(bstr);
  }
  BSTR counted = SysAllocString(u"abc");
  EXPECT_EQ(SysStringLen(counted), 3u);
  SysFreeString(counted);
  // A null source with a length still allocates, here 4 zero characters.
  BSTR blank = SysAllocStringLen(nullptr, 4);
  EXPECT_EQ(SysStringLen(blank), 4u);
  EXPECT_EQ(std::u16string(blank, 4), std::u16string(4, u'\0'));
  SysFreeString(blank);

  // A null BSTR stands for the empty string: its length is 0 and freeing it does nothing.
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
}

}  // namespace

#endif  // _WIN32
