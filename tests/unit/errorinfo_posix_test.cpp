// The POSIX error information: one IErrorInfo per thread, handed over once.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <string>

#include "platform/com/Com.h"
#include "platform/com/com_ptr.h"

namespace {

TEST(ComPosixErrorInfo, IsHandedOverOncePerThread) {
  ComPtr<IErrorInfo> none;
  // With nothing set on this thread the answer is S_FALSE, which is a success code, so SUCCEEDED
  // could not tell it from a delivered object.
  EXPECT_EQ(GetErrorInfo(0, none.Receive()), S_FALSE);
  EXPECT_FALSE(none);

  ComPtr<ICreateErrorInfo> create;
  ASSERT_EQ(CreateErrorInfo(create.Receive()), S_OK);
  create->SetDescription(const_cast<LPOLESTR>(u"Der Server sagt nein"));
  create->SetSource(const_cast<LPOLESTR>(u"refcrm"));
  create->SetHelpContext(17);
  ComPtr<IErrorInfo> info;
  // SetErrorInfo takes an IErrorInfo, so the object is first asked for that interface.
  ASSERT_EQ(create.As(&info), S_OK);
  ASSERT_EQ(SetErrorInfo(0, info.Get()), S_OK);

  ComPtr<IErrorInfo> taken;
  ASSERT_EQ(GetErrorInfo(0, taken.Receive()), S_OK);
  ASSERT_TRUE(taken);
  // The getters hand over BSTRs that the caller owns, hence the two SysFreeString calls once the
  // texts are compared.
  BSTR description = nullptr, source = nullptr;
  DWORD context = 0;
  EXPECT_EQ(taken->GetDescription(&description), S_OK);
  EXPECT_EQ(taken->GetSource(&source), S_OK);
  EXPECT_EQ(taken->GetHelpContext(&context), S_OK);
  EXPECT_EQ(std::u16string(description), u"Der Server sagt nein");
  EXPECT_EQ(std::u16string(source), u"refcrm");
  EXPECT_EQ(context, 17u);
  SysFreeString(description);
  SysFreeString(source);

  // The first GetErrorInfo took the object off the thread, so a second call finds nothing.
  ComPtr<IErrorInfo> again;
  EXPECT_EQ(GetErrorInfo(0, again.Receive()), S_FALSE);

  // Setting null clears what was set.
  SetErrorInfo(0, info.Get());
  SetErrorInfo(0, nullptr);
  EXPECT_EQ(GetErrorInfo(0, again.Receive()), S_FALSE);
}

}  // namespace

#endif  // _WIN32
