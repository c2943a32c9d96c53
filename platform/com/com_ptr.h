// Owning smart pointer for a COM interface, in the shape of Microsoft::WRL::ComPtr / Chromium's usage.
#pragma once

#include <utility>

#include "platform/com/Com.h"
#include "platform/com/hresult.h"

template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  ComPtr(const ComPtr& other) : ptr_(other.ptr_) { AddRefIfSet(); }
  ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  ~ComPtr() { Reset(); }

  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }

  // Takes over a reference the caller already owns.
  static ComPtr Adopt(T* ptr) {
    ComPtr result;
    result.ptr_ = ptr;
    return result;
  }

  T* Get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  // The object itself, for a function that takes a reference; the pointer must be set.
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

  void Reset() {
    if (ptr_) std::exchange(ptr_, nullptr)->Release();
  }
  // Gives up ownership without releasing.
  [[nodiscard]] T* Release() { return std::exchange(ptr_, nullptr); }

  // For an out-parameter: releases what is held and hands out the slot.
  T** Receive() {
    Reset();
    return &ptr_;
  }
  void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }

  // QueryInterface for U: empty when this pointer is empty or its object does not offer U.
  template <typename U>
  ComPtr<U> Query() const {
    ComPtr<U> result;
    // A failing QueryInterface must leave null behind; whatever it left is not ours to release.
    if (FAILED(As(&result))) (void)result.Release();
    return result;
  }
  // QueryInterface for an interface the caller cannot do without: a failure is thrown as ThrowIfFailed
  // throws it (the server's error information, else the system's text for the code; E_POINTER when empty).
  template <typename U>
  ComPtr<U> QueryOrThrow() const {
    ComPtr<U> result;
    const HRESULT hr = As(&result);
    if (FAILED(hr)) {
      (void)result.Release();
      ThrowIfFailed(hr);
    }
    return result;
  }

  // For an object that may be absent: empty when this pointer is empty; an object that does not offer U
  // is thrown as QueryOrThrow throws it.
  template <typename U>
  ComPtr<U> QueryIfSet() const {
    if (!ptr_) return {};
    return QueryOrThrow<U>();
  }

  // QueryInterface into another ComPtr; returns the HRESULT.
  template <typename U>
  HRESULT As(ComPtr<U>* other) const {
    if (!ptr_) return E_POINTER;
    return ptr_->QueryInterface(kIidOf<U>, other->ReceiveVoid());
  }

 private:
  void AddRefIfSet() {
    if (ptr_) ptr_->AddRef();
  }
  T* ptr_ = nullptr;
};
