// Where the system finds the servers of a COM class, as CoCreateInstance looks them up: on Windows the
// class registrations of each registry view (the user's before the machine's); on POSIX the registry
// file of the COM stand-in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ClassServerKind {
  kInProcess,  // InprocServer32: a DLL loaded into the creating process
  kLocal,      // LocalServer32: a program COM starts, whose objects are used across processes
};

struct ClassServer {
  ClassServerKind kind = ClassServerKind::kInProcess;
  // The registry view it is registered in, as the bitness of the programs that see it: 64 or 32. On a
  // system with one view (32-bit Windows, POSIX) that of the process.
  int viewBits = 0;
  // The DLL's path, or the local server's command line (its program, maybe quoted, and arguments);
  // environment variables expanded.
  std::u16string value;
  std::u16string registeredAt;  // where it was found, as people name it
  bool perUser = false;         // registered for the user alone (HKCU), where any program of the user may write
};

// `clsid` in braces: "{7D3C2A10-...}". Every registration found, view by view, in each view the user's
// before the machine's and the in-process server before the local one; empty when there is none.
std::vector<ClassServer> FindClassServers(std::u16string_view clsid);

// Where FindClassServers looks, for a message when it found nothing.
std::u16string ClassRegistrationPlaces(std::u16string_view clsid);

}  // namespace platform
