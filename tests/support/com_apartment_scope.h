// A single-threaded COM apartment for the test's thread while the object lives; a test failure when the
// thread cannot enter it. Tests check Succeeded() before using COM.
#pragma once

#include <gtest/gtest.h>

#include "platform/com/Com.h"

class ComApartmentScope {
 public:
  ComApartmentScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {
    EXPECT_TRUE(SUCCEEDED(result_)) << "CoInitializeEx: 0x" << std::hex << static_cast<unsigned long>(result_);
  }
  ~ComApartmentScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComApartmentScope(const ComApartmentScope&) = delete;
  ComApartmentScope& operator=(const ComApartmentScope&) = delete;

  bool Succeeded() const { return SUCCEEDED(result_); }

 private:
  HRESULT result_;
};
