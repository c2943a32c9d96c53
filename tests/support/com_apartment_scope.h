// A single-threaded COM apartment for the test's thread while the object lives; a test failure when the
// thread cannot enter it. Tests check Succeeded() before using COM.
#pragma once

#include <gtest/gtest.h>

#include "platform/com_apartment.h"

class ComApartmentScope {
 public:
  ComApartmentScope() { EXPECT_TRUE(apartment_.Succeeded()) << "the thread did not enter a COM apartment"; }

  bool Succeeded() const { return apartment_.Succeeded(); }

 private:
  platform::ScopedComApartment apartment_;
};
