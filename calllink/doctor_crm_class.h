// The doctor's report of the CRM's class: every registration of its server in both registry views,
// each one's kind and bitness and whether its file is there, and whether the launcher can use one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calllink/doctor_checks.h"
#include "platform/class_registration.h"

namespace calllink {

// One registration of the CRM's server, as doctor found it.
struct CrmServerFound {
  platform::ClassServerKind kind = platform::ClassServerKind::kInProcess;
  int viewBits = 0;             // the registry view it is in: 64, or 32 (that of 32-bit programs)
  std::u16string file;          // the DLL, or the local server's program
  std::u16string registeredAt;  // the key (on POSIX the registry file)
  bool filePresent = false;
  int fileBits = 0;             // from the file's PE header: 32 or 64; 0 when that could not be read
  bool perUser = false;         // in HKCU
  bool folderWritable = false;  // the file's folder is writable by the user running doctor
};

// The lines for the registrations found (in their order), judged for a launcher of `launcherBits` as COM
// creates the object for it: an in-process server of the launcher's own view (it must be a DLL of its
// bitness), else a local server of either view (COM carries the calls between a 32-bit and a 64-bit
// process). The one it would use is OK; a broken one (file missing, a DLL of the wrong bitness for its
// view) FAILs when the launcher has no working one or COM would find it first, else WARNs. When only
// an in-process server of the other bitness is there, a FAIL names the launcher to install instead.
// Nothing found: a FAIL that names `places`, where it looked. A registration of the user's own (HKCU)
// whose file is there and that shadows one of the machine in the same view FAILs as well, naming its
// file, whether its folder is writable by the user, and the command that removes it: a program of the
// user can put its own DLL in front of the CRM's that way, without administrator rights.
std::vector<Check> JudgeCrmServers(int launcherBits, const std::vector<CrmServerFound>& found,
                                   std::u16string_view places);

// The CRM class's registrations judged for the launcher at `launcherPath`, whose bitness is read from
// its file (calllink's own when the file tells none).
std::vector<Check> CheckCrmClass(std::u16string_view launcherPath);

}  // namespace calllink
