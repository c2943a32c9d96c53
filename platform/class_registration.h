// Where the system finds the server of a COM class, as CoCreateInstance looks it up: on Windows the class
// registrations (the user's before the machine's); on POSIX the registry file of the COM stand-in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct ClassServer {
  std::u16string file;          // the server's file (a local server's program), variables expanded
  std::u16string registeredAt;  // where the registration was found, as people name it
};

// `clsid` in braces: "{7D3C2A10-...}". None when the class is not registered.
std::optional<ClassServer> FindClassServer(std::u16string_view clsid);

// Where FindClassServer looks, for a message when it found nothing.
std::u16string ClassRegistrationPlaces(std::u16string_view clsid);

}  // namespace platform
