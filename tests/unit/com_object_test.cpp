/*
 * Checks the reference counting and interface lookup that CountedComObject and ComObject supply to
 * a class built on one or two interfaces. A counter policy notes creation and destruction in
 * namespace-level variables, which is how a test sees that the last Release really deleted the
 * object. The tests share these variables, and two of them expect the count to be zero at some
 * point, so a test that leaked an object would fail a later one.
 */
#include "platform/com/com_object.h"

#include <gtest/gtest.h>

#include "platform/com/com_ptr.h"

namespace {

struct IFirst : IUnknown {
  virtual int STDMETHODCALLTYPE First() = 0;

 protected:
  // Protected and not virtual, so nobody can delete an object through the interface pointer; its
  // lifetime ends through Release.
  ~IFirst() = default;
};
struct ISecond : IUnknown {
  virtual int STDMETHODCALLTYPE Second() = 0;

 protected:
  ~ISecond() = default;
};
struct IOther : IUnknown {
 protected:
  ~IOther() = default;
};

}  // namespace

template <>
inline constexpr GUID kIidOf<IFirst> = GuidFromString("{5C0F0001-7A4B-4C2D-9E8F-0123456789AB}");
template <>
inline constexpr GUID kIidOf<ISecond> = GuidFromString("{5C0F0002-7A4B-4C2D-9E8F-0123456789AB}");
template <>
inline constexpr GUID kIidOf<IOther> = GuidFromString("{5C0F0003-7A4B-4C2D-9E8F-0123456789AB}");

namespace {

int alive = 0;
// Addresses kept for comparison only. They hold no reference, and lastDestroyed must not be
// dereferenced once the Release that set it has returned.
IUnknown* lastCreated = nullptr;
IUnknown* lastDestroyed = nullptr;
struct AliveCount {
  static void Created(IUnknown* identity) {
    ++alive;
    lastCreated = identity;
  }
  static void Destroyed(IUnknown* identity) {
    --alive;
    lastDestroyed = identity;
  }
};

class Both final : public CountedComObject<AliveCount, IFirst, ISecond> {
 public:
  int STDMETHODCALLTYPE First() override { return 1; }
  int STDMETHODCALLTYPE Second() override { return 2; }
};

TEST(ComObject, CountsReferencesAndDeletesAtTheLastRelease) {
  ASSERT_EQ(alive, 0);
  auto* object = new Both();
  EXPECT_EQ(alive, 1);
  // The counter is told the object's identity, the pointer QueryInterface answers for IUnknown.
  ComPtr<IUnknown> identity;
  // The query starts from the second base, whose address differs from the first one's, so the
  // answer matches lastCreated only if both bases lead to one identity.
  ASSERT_EQ(static_cast<ISecond*>(object)->QueryInterface(kIidOf<IUnknown>, identity.ReceiveVoid()), S_OK);
  EXPECT_EQ(lastCreated, identity.Get());
  // Gives back the reference the query added, so the counting below starts from one.
  identity.Reset();
  EXPECT_EQ(object->AddRef(), 2u);
  EXPECT_EQ(object->Release(), 1u);
  EXPECT_EQ(static_cast<IFirst*>(object)->AddRef(), 2u) << "one count, whichever interface is used";
  EXPECT_EQ(static_cast<ISecond*>(object)->Release(), 1u);
  IUnknown* const created = lastCreated;
  EXPECT_EQ(object->Release(), 0u);
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(lastDestroyed, created);
}

TEST(ComObject, AnswersIUnknownAndEachOfItsInterfaces) {
  const ComPtr<IFirst> first = ComPtr<IFirst>::Adopt(new Both());
  ComPtr<IUnknown> unknown;
  ComPtr<ISecond> second;
  ASSERT_EQ(first.As(&unknown), S_OK);
  ASSERT_EQ(first.As(&second), S_OK);
  EXPECT_EQ(second->Second(), 2);

  // Identity: IUnknown is the same pointer whichever interface it is asked through.
  ComPtr<IUnknown> again;
  ASSERT_EQ(second.As(&again), S_OK);
  EXPECT_EQ(again.Get(), unknown.Get());
  ComPtr<IFirst> back;
  ASSERT_EQ(again.As(&back), S_OK);
  EXPECT_EQ(back.Get(), first.Get());
  EXPECT_EQ(back->First(), 1);

  // Five holders now: first, unknown, second, again, back.
  EXPECT_EQ(first->AddRef(), 6u);
  first->Release();

  // Starts non-null so that the check below proves the failed query wrote null.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(first->QueryInterface(kIidOf<IOther>, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(first->QueryInterface(kIidOf<IFirst>, nullptr), E_POINTER);
  EXPECT_EQ(first->AddRef(), 6u) << "failed queries took no reference";
  first->Release();
}

class Plain final : public ComObject<IOther> {};

TEST(ComObject, UncountedObjectsWorkAlike) {
  ComPtr<IOther> object = ComPtr<IOther>::Adopt(new Plain());
  ComPtr<IUnknown> unknown;
  EXPECT_EQ(object.As(&unknown), S_OK);
  EXPECT_EQ(static_cast<void*>(unknown.Get()), static_cast<void*>(object.Get()));
  EXPECT_EQ(alive, 0);
}

}  // namespace
