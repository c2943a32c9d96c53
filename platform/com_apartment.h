#pragma once

namespace platform {
// Initialises the calling thread's single-threaded COM apartment for its lifetime.
class ScopedComApartment {
 public:
  ScopedComApartment();
  ~ScopedComApartment();
  ScopedComApartment(const ScopedComApartment&) = delete;
  ScopedComApartment& operator=(const ScopedComApartment&) = delete;

  // Whether the thread is in the apartment (also when it already was: the call nests).
  bool Succeeded() const { return initialised_; }

 private:
  bool initialised_ = false;
};
}  // namespace platform
