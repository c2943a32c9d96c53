#include "calllink/doctor_crm_class.h"

#include <optional>

#include "base/text.h"
#include "calllink/pe_header.h"
#include "calllink/scheme_ownership.h"
#include "crm/crm_interfaces.h"
#include "platform/file_system.h"

namespace calllink {
namespace {

using platform::ClassServerKind;

std::u16string Bits(int bits) {
  return Utf8ToUtf16(std::to_string(bits)) + u"-bit";
}

// As the packages name them.
std::u16string LauncherName(int bits) {
  return bits == 32 ? u"the x86 launcher" : u"the x64 launcher";
}

std::u16string KindName(ClassServerKind kind) {
  return kind == ClassServerKind::kInProcess ? u"in-process server" : u"local server";
}

// "32-bit in-process server C:\CRM\crm.dll (HKLM\Software\Classes\WOW6432Node\CLSID\{...}\InprocServer32)"
std::u16string Described(const CrmServerFound& server) {
  const std::u16string bits = server.fileBits != 0 ? Bits(server.fileBits) + u" " : u"";
  return bits + KindName(server.kind) + u" " + server.file + u" (" + server.registeredAt + u")";
}

// A DLL of the other bitness than the programs of its view: none of them can load it.
bool InWrongView(const CrmServerFound& server) {
  return server.kind == ClassServerKind::kInProcess && server.fileBits != 0 && server.fileBits != server.viewBits;
}

bool Works(const CrmServerFound& server) {
  return server.filePresent && !InWrongView(server);
}

// Where COM looks for the launcher's object, in its order: the in-process servers of its own view, then
// the local servers of its view and of the other one. None: COM never takes it for this launcher.
std::optional<int> Rank(const CrmServerFound& server, int launcherBits) {
  if (server.kind == ClassServerKind::kInProcess) {
    if (server.viewBits != launcherBits) return std::nullopt;
    return 0;
  }
  return server.viewBits == launcherBits ? 1 : 2;
}

}  // namespace

std::vector<Check> JudgeCrmServers(int launcherBits, const std::vector<CrmServerFound>& found,
                                   std::u16string_view places) {
  const std::u16string name = u"CRM class " + std::u16string(kCrmApplicationClsidText);
  if (found.empty()) {
    return {{Verdict::kFail, name + u" is not registered (looked in " + std::u16string(places) +
                                 u"); install the CRM client on this computer"}};
  }

  // The registration the launcher's CoCreateInstance meets first: in COM's order, and within a rank in the
  // order found (the user's before the machine's). It creates the object from it, or fails there.
  std::optional<std::size_t> first;
  for (int rank = 0; rank <= 2 && !first; ++rank) {
    for (std::size_t i = 0; i < found.size() && !first; ++i)
      if (Rank(found[i], launcherBits) == rank) first = i;
  }
  // Whether any server would work for this launcher (then a broken one is for repair, not a reason to
  // change the launcher).
  bool anyWorks = false;
  for (const CrmServerFound& server : found) anyWorks = anyWorks || (Rank(server, launcherBits) && Works(server));

  std::vector<Check> checks;
  std::optional<int> otherBitsInProcess;  // an in-process server of the other bitness that works
  for (std::size_t i = 0; i < found.size(); ++i) {
    const CrmServerFound& server = found[i];
    // A broken registration fails the launcher when COM meets it first, or when none is for this launcher.
    const Verdict broken = !first || first == i ? Verdict::kFail : Verdict::kWarn;
    if (!server.filePresent) {
      checks.push_back({broken, name + u": its " + KindName(server.kind) + u" \"" + server.file + u"\" (" +
                                    server.registeredAt + u") does not exist; repair the CRM client's installation"});
    } else if (InWrongView(server)) {
      checks.push_back({broken, name + u": " + Described(server) + u" is a " + Bits(server.fileBits) + u" DLL where " +
                                    Bits(server.viewBits) +
                                    u" programs look, and they cannot load it; repair the CRM client's installation"});
    } else if (first == i) {
      const std::u16string across = server.kind == ClassServerKind::kLocal
                                        ? u", COM starting it and carrying the calls between the two processes"
                                        : u"";
      checks.push_back(
          {Verdict::kOk, name + u": " + Described(server) + u"; " + LauncherName(launcherBits) + u" uses it" + across});
    } else if (!Rank(server, launcherBits)) {
      checks.push_back(
          {Verdict::kOk, name + u": " + Described(server) + u"; for " + Bits(server.viewBits) + u" programs"});
      otherBitsInProcess = server.viewBits;
    } else {
      checks.push_back(
          {Verdict::kOk, name + u": " + Described(server) + u"; COM finds " + found[*first].registeredAt + u" first"});
    }
  }
  for (const CrmServerFound& user : found) {
    if (!user.perUser || !user.filePresent) continue;
    const CrmServerFound* machine = nullptr;
    for (const CrmServerFound& other : found)
      if (!other.perUser && other.viewBits == user.viewBits && other.kind == user.kind && !machine) machine = &other;
    // The same file registered twice (as Wine needs it) puts nothing in front of the CRM.
    if (!machine || EqualsIgnoringAsciiCase(machine->file, user.file)) continue;
    // The class's key: the registration's, without its InprocServer32 or LocalServer32.
    const std::u16string classKey = user.registeredAt.substr(0, user.registeredAt.rfind(u'\\'));
    checks.push_back(
        {Verdict::kFail,
         name + u": " + Described(user) + u" is registered for this user only and shadows the machine's (" +
             machine->registeredAt + u"), and COM takes the user's first; its folder " +
             (user.folderWritable ? u"is writable by the user, so any program the user runs can replace it"
                                  : u"is not writable by the user") +
             u". Unless the CRM's own installation wrote it, remove it: reg delete \"" + classKey + u"\" /f"});
  }
  if (!anyWorks && otherBitsInProcess) {
    checks.push_back({Verdict::kFail, name + u": " + LauncherName(launcherBits) + u" cannot load the CRM's " +
                                          Bits(*otherBitsInProcess) +
                                          u" in-process server, and the CRM has no working " + Bits(launcherBits) +
                                          u" or local server; install " + LauncherName(*otherBitsInProcess) + u" (" +
                                          PackageName(*otherBitsInProcess) + u") in place of this one"});
  }
  return checks;
}

namespace {

// 32 or 64 from the file's PE header; 0 when it has none that tells.
int FileBits(std::u16string_view path) {
  const std::optional<std::string> head = platform::ReadFileStart(path, kPeHeadBytes);
  if (!head) return 0;
  const std::optional<std::uint16_t> machine = PeMachine(*head);
  return machine ? PeMachineBits(*machine) : 0;
}

}  // namespace

std::vector<Check> CheckCrmClass(std::u16string_view launcherPath) {
  std::vector<CrmServerFound> found;
  for (const platform::ClassServer& server : platform::FindClassServers(kCrmApplicationClsidText)) {
    // A local server's value is a command line: the program as Windows finds it in there.
    std::u16string file = server.kind == ClassServerKind::kLocal ? ProgramOf(server.value) : server.value;
    const bool present = platform::FileExists(file);
    const int bits = present ? FileBits(file) : 0;
    const std::size_t slash = file.find_last_of(u"\\/");
    const bool writable = present && server.perUser && slash != std::u16string::npos &&
                          platform::CanAppendToFile(file.substr(0, slash + 1) + u"~calllink-doctor.tmp", nullptr);
    found.push_back(
        {server.kind, server.viewBits, std::move(file), server.registeredAt, present, bits, server.perUser, writable});
  }
  const int launcherBits = FileBits(launcherPath);
  return JudgeCrmServers(launcherBits != 0 ? launcherBits : kCalllinkBits, found,
                         platform::ClassRegistrationPlaces(kCrmApplicationClsidText));
}

}  // namespace calllink
