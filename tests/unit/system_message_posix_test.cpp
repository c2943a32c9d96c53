// The POSIX stand-in's system messages: the texts Windows gives for the codes the launcher meets.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <string_view>

#include "platform/com/Com.h"
#include "platform/com/hresult.h"

namespace {

TEST(ComPosixSystemMessage, GivesTheWindowsTexts) {
  const struct {
    HRESULT code;
    std::u16string_view text;
  } cases[] = {
      {REGDB_E_CLASSNOTREG, u"Class not registered"},
      {E_FAIL, u"Unspecified error"},
      {E_NOINTERFACE, u"No such interface supported"},
      {E_INVALIDARG, u"The parameter is incorrect."},
      {E_ACCESSDENIED, u"Access is denied."},
      {CO_E_NOTINITIALIZED, u"CoInitialize has not been called."},
      {static_cast<HRESULT>(0x8004DEAD), u"Unknown error 0x8004DEAD"},
      {static_cast<HRESULT>(0x00000ABC), u"Unknown error 0x00000ABC"},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemErrorMessage(c.code), c.text);
}

}  // namespace

#endif  // _WIN32
