// ThrowIfFailed: the server's error information when it set one, else the system's text for the code.
#include <gtest/gtest.h>

#include "base/error.h"
#include "platform/com/Com.h"
#include "platform/com/com_ptr.h"
#include "platform/com/hresult.h"

namespace {

TEST(ThrowIfFailed, PrefersTheServersText) {
  ComPtr<ICreateErrorInfo> create;
  ASSERT_EQ(CreateErrorInfo(create.Receive()), S_OK);
  create->SetDescription(const_cast<LPOLESTR>(u"Tabelle unbekannt"));
  ComPtr<IErrorInfo> info;
  ASSERT_EQ(create.As(&info), S_OK);
  // Leaves the error object with the current thread, where ThrowIfFailed picks it up.
  SetErrorInfo(0, info.Get());
  try {
    ThrowIfFailed(E_FAIL);
    ADD_FAILURE() << "no error";
  } catch (const EOleException& error) {
    EXPECT_EQ(error.ClassName(), u"EOleException");
    EXPECT_EQ(error.Message(), u"Tabelle unbekannt");
    EXPECT_EQ(error.Code(), E_FAIL);
  }
  // The same code again, but the first call has used up the thread's error object, so the system's
  // text appears and the class is the plain system error.
  try {
    ThrowIfFailed(E_FAIL);
    ADD_FAILURE() << "no error";
  } catch (const EOleSysError& error) {
    EXPECT_EQ(error.ClassName(), u"EOleSysError");
    EXPECT_EQ(error.Message(), u"Unspecified error");
  }
  // S_FALSE is a success code, since only negative values count as failures.
  EXPECT_NO_THROW(ThrowIfFailed(S_FALSE));
}

}  // namespace
