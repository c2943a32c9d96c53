// IUnknown for an object that implements the interfaces I...: an atomic reference count, deletion at the
// last Release, and QueryInterface answering IUnknown (through the first interface, so that identity holds)
// and each listed interface. A server that must know how many of its objects are alive (DllCanUnloadNow,
// an audit, a server that lets go of its objects itself) names a counter, a type with static
// Created(IUnknown*) and Destroyed(IUnknown*), told each object's identity as it is made and destroyed:
//   class Query final : public CountedComObject<ObjectAudit, ICrmQuery> { ... };
//   class ErrorInfo final : public ComObject<ICreateErrorInfo, IErrorInfo> { ... };
#pragma once

#include <atomic>

#include "platform/com/Com.h"

// The counter of objects nobody counts.
struct UncountedComObjects {
  static void Created(IUnknown*) {}
  static void Destroyed(IUnknown*) {}
};

template <typename Counter, typename First, typename... Rest>
class CountedComObject : public First, public Rest... {
 public:
  CountedComObject() { Counter::Created(Identity()); }
  CountedComObject(const CountedComObject&) = delete;
  CountedComObject& operator=(const CountedComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualGUID(iid, kIidOf<IUnknown>)) {
      *object = Identity();
    } else if (!(FindInterface<First>(iid, object) || (FindInterface<Rest>(iid, object) || ...))) {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~CountedComObject() { Counter::Destroyed(Identity()); }

 private:
  IUnknown* Identity() { return static_cast<IUnknown*>(static_cast<First*>(this)); }

  template <typename Interface>
  bool FindInterface(REFIID iid, void** object) {
    if (!IsEqualGUID(iid, kIidOf<Interface>)) return false;
    *object = static_cast<Interface*>(this);
    return true;
  }

  std::atomic<ULONG> references_{1};
};

template <typename... Interfaces>
using ComObject = CountedComObject<UncountedComObjects, Interfaces...>;
