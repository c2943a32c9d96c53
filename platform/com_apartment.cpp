#include "platform/com_apartment.h"

#include "platform/com/Com.h"

namespace platform {

// Both builds: the system's COM on Windows, the project's stand-in on POSIX.
ScopedComApartment::ScopedComApartment() {
  initialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

ScopedComApartment::~ScopedComApartment() {
  if (initialised_) CoUninitialize();
}

}  // namespace platform
