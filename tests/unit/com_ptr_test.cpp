/*
 * Checks how ComPtr asks an object for another interface and what that does to the reference
 * count. The three queries differ in how they treat a null pointer and a missing interface: Query
 * gives null for both, QueryOrThrow throws for both, and QueryIfSet gives null for the first and
 * throws for the second. A small COM object serves as the target, and its count is read before and
 * after to find a reference leaked or dropped.
 */
#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "platform/com/com_object.h"

namespace {

// Answers to IUnknown and IErrorInfo but not to ICreateErrorInfo, which makes the latter the
// failing query in these tests. What the methods return hardly matters, as identity and count are
// what is tested.
class ErrorInfoOnly final : public ComObject<IErrorInfo> {
 public:
  HRESULT STDMETHODCALLTYPE GetGUID(GUID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetSource(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDescription(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD*) override { return E_NOTIMPL; }
};

// Release returns the count that remains, so after the extra AddRef this is the count the caller
// started with: 1 goes to 2 and back to 1. The object must be alive and stays so.
ULONG References(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

TEST(ComPtr, QueryGivesTheInterfaceOrNothing) {
  // Adopt takes over the reference the new object starts with. Query adds a second one, and the
  // temporary gives the first back at the end of the statement, which leaves 1.
  const ComPtr<IUnknown> object = ComPtr<IErrorInfo>::Adopt(new ErrorInfoOnly()).Query<IUnknown>();
  ASSERT_TRUE(object);
  EXPECT_EQ(References(object.Get()), 1u) << "the temporary's reference went with it";

  const ComPtr<IErrorInfo> info = object.Query<IErrorInfo>();
  ASSERT_TRUE(info);
  EXPECT_EQ(References(object.Get()), 2u);
  EXPECT_FALSE(object.Query<ICreateErrorInfo>());
  EXPECT_EQ(References(object.Get()), 2u);
  EXPECT_FALSE(ComPtr<IUnknown>().Query<IErrorInfo>());
}

TEST(ComPtr, QueryOrThrowThrowsTheFailure) {
  const ComPtr<IUnknown> object = ComPtr<IErrorInfo>::Adopt(new ErrorInfoOnly()).Query<IUnknown>();
  EXPECT_TRUE(object.QueryOrThrow<IErrorInfo>());
  // The first row copies `object` into the table, which is the second reference counted at the
  // end.
  const struct {
    ComPtr<IUnknown> object;
    HRESULT code;
    std::u16string_view message;
  } cases[] = {
      {object, E_NOINTERFACE, u"No such interface supported"},
      {ComPtr<IUnknown>(), E_POINTER, u"Invalid pointer"},
  };
  for (const auto& c : cases) {
    try {
      (void)c.object.QueryOrThrow<ICreateErrorInfo>();
      ADD_FAILURE() << "no error";
    } catch (const EOleSysError& error) {
      EXPECT_EQ(error.Code(), c.code);
      EXPECT_EQ(error.Message(), c.message);
    }
  }
  EXPECT_EQ(References(object.Get()), 2u) << "failures took no reference: only `object` and the table hold one";
}

TEST(ComPtr, QueryIfSetLeavesAnAbsentObjectAbsentAndThrowsForAWrongOne) {
  EXPECT_FALSE(ComPtr<IUnknown>().QueryIfSet<IErrorInfo>());
  const ComPtr<IUnknown> object = ComPtr<IErrorInfo>::Adopt(new ErrorInfoOnly()).Query<IUnknown>();
  {
    const ComPtr<IErrorInfo> info = object.QueryIfSet<IErrorInfo>();
    ASSERT_TRUE(info);
    EXPECT_EQ(References(object.Get()), 2u);
  }
  try {
    (void)object.QueryIfSet<ICreateErrorInfo>();
    ADD_FAILURE() << "no error";
  } catch (const EOleSysError& error) {
    EXPECT_EQ(error.Code(), E_NOINTERFACE);
  }
  // `info` went out of scope with the block above, and the failed query added nothing.
  EXPECT_EQ(References(object.Get()), 1u) << "what was queried has been released";
}

TEST(ComPtr, DereferencingGivesTheObjectItself) {
  const ComPtr<IErrorInfo> info = ComPtr<IErrorInfo>::Adopt(new ErrorInfoOnly());
  IErrorInfo& reference = *info;
  EXPECT_EQ(&reference, info.Get());
  BSTR text = nullptr;
  EXPECT_EQ((*info).GetSource(&text), E_NOTIMPL);
  EXPECT_EQ(References(info.Get()), 1u) << "dereferencing takes no reference";
}

}  // namespace
