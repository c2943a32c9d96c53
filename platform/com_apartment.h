#pragma once

namespace platform {
// Initialises the calling thread's single-threaded COM apartment for its lifetime.
class ScopedComApartment {
 public:
  ScopedComApartment();
  ~ScopedComApartment();
  ScopedComApartment(const ScopedComApartment&) = delete;
  ScopedComApartment& operator=(const ScopedComApartment&) = delete;

 private:
  bool initialised_ = false;
};
}  // namespace platform
