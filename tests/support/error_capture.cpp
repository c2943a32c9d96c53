/*
 * Captures standard error around the callback and ends the capture on a throw too, because gtest
 * allows one at a time.
 */
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

std::string ShownErrors(const std::function<void()>& run) {
  testing::internal::CaptureStderr();
  try {
    run();
  } catch (...) {
    testing::internal::GetCapturedStderr();
    throw;
  }
  return testing::internal::GetCapturedStderr();
}
