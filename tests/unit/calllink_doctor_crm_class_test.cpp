/*
 * Runs JudgeCrmServers over hand-built lists of COM servers and compares the whole report as text.
 * InProcess and Local each make one found server, PerUser and Missing alter a copy of such an
 * entry, and the table combines the entries with a launcher bitness. Lines turns the resulting
 * checks into text with the summary cut off and the class name shortened, which is the form the
 * expected lines are written in. The expected text therefore pins verdicts, wording and line order
 * together, so a changed message breaks the cases that quote it.
 */
#include "calllink/doctor_crm_class.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace {

using namespace calllink;
using platform::ClassServerKind;

// The two machine keys differ only in WOW6432Node, where 32-bit programs find their class
// registrations on 64-bit Windows. The class id must stay the same here, in the user keys, in
// Lines and in the last case, as each of them spells it out.
constexpr char16_t kKey64[] = u"HKLM\\Software\\Classes\\CLSID\\{7D3C2A10-4E55-4B1F-9A62-1C0D5E8F3B01}";
constexpr char16_t kKey32[] = u"HKLM\\Software\\Classes\\WOW6432Node\\CLSID\\{7D3C2A10-4E55-4B1F-9A62-1C0D5E8F3B01}";
// The user keys have to be passed to the builders explicitly, which otherwise fall back to the
// machine's keys.
constexpr char16_t kUserKey64[] = u"HKCU\\Software\\Classes\\CLSID\\{7D3C2A10-4E55-4B1F-9A62-1C0D5E8F3B01}";
constexpr char16_t kUserKey32[] =
    u"HKCU\\Software\\Classes\\WOW6432Node\\CLSID\\{7D3C2A10-4E55-4B1F-9A62-1C0D5E8F3B01}";

// The view and the file's bitness are separate so that a case can register a DLL in the wrong
// view: InProcess(64, 32, ...) is a 32-bit file under the 64-bit key. A fileBits of 0 is a file
// whose header gave no bitness.
CrmServerFound InProcess(int view, int fileBits, std::u16string file, std::u16string key = {}) {
  // An empty key selects the machine's key for the view; a view other than 64 gets the WOW6432Node
  // key.
  if (key.empty()) key = view == 64 ? kKey64 : kKey32;
  // The server subkey is appended here, so callers pass the class key alone. The expected reg
  // delete commands name that class key too, without the subkey. The entry starts out with its
  // file present.
  return {ClassServerKind::kInProcess, view, std::move(file), key + u"\\InprocServer32", true, fileBits};
}
// Differs from InProcess in kind and subkey. The kind decides whether bitness matters: a DLL must
// match the launcher that loads it, a program in its own process need not.
CrmServerFound Local(int view, int fileBits, std::u16string file, std::u16string key = {}) {
  if (key.empty()) key = view == 64 ? kKey64 : kKey32;
  return {ClassServerKind::kLocal, view, std::move(file), key + u"\\LocalServer32", true, fileBits};
}
// Takes the entry by value, so the shared constants stay as they are. The key is left alone: the
// caller must have built the entry with a user key, or the report would name a machine key as the
// user's.
CrmServerFound PerUser(CrmServerFound server, bool folderWritable) {
  server.perUser = true;
  // Changes only the wording of a shadowing report, not its verdict: the cases expect FAIL both
  // for true and for false.
  server.folderWritable = folderWritable;
  return server;
}
CrmServerFound Missing(CrmServerFound server) {
  server.filePresent = false;
  // An absent file has no header to read, so its bitness goes back to 0. The expected text then
  // says "its in-process server" without a bitness.
  server.fileBits = 0;
  return server;
}

// Each file's bitness matches its view in these four; a case that needs a mismatch builds its own
// entry. All four are machine registrations, as no key is passed.
const CrmServerFound kDll64 = InProcess(64, 64, u"C:\\CRM\\crm64.dll");
const CrmServerFound kDll32 = InProcess(32, 32, u"C:\\CRM\\crm32.dll");
const CrmServerFound kExe32 = Local(32, 32, u"C:\\CRM\\crm.exe");
const CrmServerFound kExe64 = Local(64, 64, u"C:\\CRM\\crm64.exe");

// Lines written as FormatChecks writes them, without the summary; "C" stands for "CRM class {...}: ".
std::string Lines(const std::vector<Check>& checks) {
  std::string text = Utf16ToUtf8(FormatChecks(checks));
  // Searches from the end because the summary is the last line and a check's own text might hold
  // the same word. With no summary at all, rfind would give npos and erase would throw.
  text.erase(text.rfind("doctor: "));
  const std::string name = "CRM class {7D3C2A10-4E55-4B1F-9A62-1C0D5E8F3B01}: ";
  // Each round replaces one full name by a single letter, so the loop ends. The name includes the
  // colon and the space, so the line for an unregistered class, where "is not registered" follows
  // the brace, keeps its full text.
  for (std::size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, name.size(), "C");
  return text;
}

// The expected choice is an in-process server in the launcher's own view first, then a local
// server in that view, then a local server in the other view. For an x64 launcher and {kDll64,
// kExe64, kExe32} the DLL is used, and both programs are reported as coming after it. A DLL of the
// other bitness is no candidate, since a process cannot load it.
TEST(DoctorCrmClass, JudgesTheServersFoundForTheLaunchersBitness) {
  const std::string k64 = Utf16ToUtf8(kKey64), k32 = Utf16ToUtf8(kKey32), user64 = Utf16ToUtf8(kUserKey64),
                    user32 = Utf16ToUtf8(kUserKey32);
  struct Case {
    std::string name;
    // The same fault weighs differently by this value: a 32-bit DLL in the 64-bit view is FAIL for
    // 64, but only WARN for 32 when the 32-bit view has a working DLL.
    int launcherBits;
    // The server lines come out in this order, not in COM's: {kExe32, kExe64} reports the 32-bit
    // server first although the x64 launcher uses the 64-bit one. Failures that concern the
    // registrations together, such as shadowing, follow after them.
    std::vector<CrmServerFound> found;
    // The advice to install the other launcher is expected only when nothing registered works for
    // this one and a DLL of the other bitness does. With crm64.dll missing and crm32.dll present,
    // x64 is told both to repair and to change launcher; with a user's missing DLL in front of a
    // working crm64.dll, only to repair.
    std::string lines;
  };
  // Shadowing is expected where the user and the machine have a server of the same kind and view
  // but with different files. The user's crm-update.dll in front of crm64.dll fails.
  // C:\CRM\crm64.dll in front of c:\crm\CRM64.dll does not, as paths compare without case, nor
  // does a user's DLL beside a machine's local server or beside a machine's DLL in the other view.
  const std::vector<Case> cases = {
      {"x64 with a 64-bit DLL",
       64,
       {kDll64},
       "OK    C64-bit in-process server C:\\CRM\\crm64.dll (" + k64 + "\\InprocServer32); the x64 launcher uses it\n"},
      {"x64 with both DLLs",
       64,
       {kDll64, kDll32},
       "OK    C64-bit in-process server C:\\CRM\\crm64.dll (" + k64 +
           "\\InprocServer32); the x64 launcher uses it\n"
           "OK    C32-bit in-process server C:\\CRM\\crm32.dll (" +
           k32 + "\\InprocServer32); for 32-bit programs\n"},
      {"x64 with a 32-bit DLL only",
       64,
       {kDll32},
       "OK    C32-bit in-process server C:\\CRM\\crm32.dll (" + k32 +
           "\\InprocServer32); for 32-bit programs\n"
           "FAIL  Cthe x64 launcher cannot load the CRM's 32-bit in-process server, and the CRM has no working 64-bit "
           "or local server; install the x86 launcher (launcher-<version>-x86.msi) in place of this one\n"},
      {"x86 with a 64-bit DLL only",
       32,
       {kDll64},
       "OK    C64-bit in-process server C:\\CRM\\crm64.dll (" + k64 +
           "\\InprocServer32); for 64-bit programs\n"
           "FAIL  Cthe x86 launcher cannot load the CRM's 64-bit in-process server, and the CRM has no working 32-bit "
           "or local server; install the x64 launcher (launcher-<version>-x64.msi) in place of this one\n"},
      {"x86 with both DLLs",
       32,
       {kDll64, kDll32},
       "OK    C64-bit in-process server C:\\CRM\\crm64.dll (" + k64 +
           "\\InprocServer32); for 64-bit programs\n"
           "OK    C32-bit in-process server C:\\CRM\\crm32.dll (" +
           k32 + "\\InprocServer32); the x86 launcher uses it\n"},
      {"x64 with a 32-bit local server",
       64,
       {kExe32},
       "OK    C32-bit local server C:\\CRM\\crm.exe (" + k32 +
           "\\LocalServer32); the x64 launcher uses it, COM "
           "starting it and carrying the calls between the two processes\n"},
      {"x86 with a 64-bit local server",
       32,
       {kExe64},
       "OK    C64-bit local server C:\\CRM\\crm64.exe (" + k64 +
           "\\LocalServer32); the x86 launcher uses it, COM "
           "starting it and carrying the calls between the two processes\n"},
      {"x64 with a 32-bit DLL and its local server",
       64,
       {kDll32, kExe32},
       "OK    C32-bit in-process server C:\\CRM\\crm32.dll (" + k32 +
           "\\InprocServer32); for 32-bit programs\n"
           "OK    C32-bit local server C:\\CRM\\crm.exe (" +
           k32 +
           "\\LocalServer32); the x64 launcher uses it, COM "
           "starting it and carrying the calls between the two processes\n"},
      {"x64: the DLL comes before the local server",
       64,
       {kDll64, kExe64, kExe32},
       "OK    C64-bit in-process server C:\\CRM\\crm64.dll (" + k64 +
           "\\InprocServer32); the x64 launcher uses it\n"
           "OK    C64-bit local server C:\\CRM\\crm64.exe (" +
           k64 + "\\LocalServer32); COM finds " + k64 +
           "\\InprocServer32 first\n"
           "OK    C32-bit local server C:\\CRM\\crm.exe (" +
           k32 + "\\LocalServer32); COM finds " + k64 + "\\InprocServer32 first\n"},
      {"x64: its own view's local server before the other's",
       64,
       {kExe32, kExe64},
       "OK    C32-bit local server C:\\CRM\\crm.exe (" + k32 + "\\LocalServer32); COM finds " + k64 +
           "\\LocalServer32 first\n"
           "OK    C64-bit local server C:\\CRM\\crm64.exe (" +
           k64 +
           "\\LocalServer32); the x64 launcher uses it, COM "
           "starting it and carrying the calls between the two processes\n"},
      {"x64: the user's DLL in a folder the user may write shadows the machine's",
       64,
       {PerUser(InProcess(64, 64, u"C:\\Users\\a\\AppData\\crm-update.dll", kUserKey64), true), kDll64},
       "OK    C64-bit in-process server C:\\Users\\a\\AppData\\crm-update.dll (" + user64 +
           "\\InprocServer32); the x64 launcher uses it\n"
           "OK    C64-bit in-process server C:\\CRM\\crm64.dll (" +
           k64 + "\\InprocServer32); COM finds " + user64 +
           "\\InprocServer32 first\n"
           "FAIL  C64-bit in-process server C:\\Users\\a\\AppData\\crm-update.dll (" +
           user64 + "\\InprocServer32) is registered for this user only and shadows the machine's (" + k64 +
           "\\InprocServer32), and COM takes the user's first; its folder is writable by the user, so any program "
           "the user runs can replace it. Unless the CRM's own installation wrote it, remove it: reg delete \"" +
           user64 + "\" /f\n"},
      {"x86: a user's other local server in a folder it cannot write shadows the machine's",
       32,
       {PerUser(Local(32, 32, u"C:\\Tools\\crm.exe", kUserKey32), false), kExe32},
       "OK    C32-bit local server C:\\Tools\\crm.exe (" + user32 +
           "\\LocalServer32); the x86 launcher uses it, COM starting it and carrying the calls between the two "
           "processes\n"
           "OK    C32-bit local server C:\\CRM\\crm.exe (" +
           k32 + "\\LocalServer32); COM finds " + user32 +
           "\\LocalServer32 first\n"
           "FAIL  C32-bit local server C:\\Tools\\crm.exe (" +
           user32 + "\\LocalServer32) is registered for this user only and shadows the machine's (" + k32 +
           "\\LocalServer32), and COM takes the user's first; its folder is not writable by the user. Unless the "
           "CRM's own installation wrote it, remove it: reg delete \"" +
           user32 + "\" /f\n"},
      {"x64: the same DLL for the user and the machine shadows nothing",
       64,
       {PerUser(InProcess(64, 64, u"C:\\CRM\\crm64.dll", kUserKey64), false), InProcess(64, 64, u"c:\\crm\\CRM64.dll")},
       "OK    C64-bit in-process server C:\\CRM\\crm64.dll (" + user64 +
           "\\InprocServer32); the x64 launcher uses it\n"
           "OK    C64-bit in-process server c:\\crm\\CRM64.dll (" +
           k64 + "\\InprocServer32); COM finds " + user64 + "\\InprocServer32 first\n"},
      {"x64: a user's DLL beside a machine's local server shadows nothing",
       64,
       {PerUser(InProcess(64, 64, u"C:\\Users\\a\\crm.dll", kUserKey64), true), kExe64},
       "OK    C64-bit in-process server C:\\Users\\a\\crm.dll (" + user64 +
           "\\InprocServer32); the x64 launcher uses it\n"
           "OK    C64-bit local server C:\\CRM\\crm64.exe (" +
           k64 + "\\LocalServer32); COM finds " + user64 + "\\InprocServer32 first\n"},
      {"x64: a user's registration alone shadows nothing",
       64,
       {PerUser(InProcess(64, 64, u"C:\\Users\\a\\crm.dll", kUserKey64), true), kDll32},
       "OK    C64-bit in-process server C:\\Users\\a\\crm.dll (" + user64 +
           "\\InprocServer32); the x64 launcher uses it\n"
           "OK    C32-bit in-process server C:\\CRM\\crm32.dll (" +
           k32 + "\\InprocServer32); for 32-bit programs\n"},
      {"x64: the user's missing DLL hides the machine's",
       64,
       {Missing(InProcess(64, 64, u"C:\\Users\\a\\crm.dll", kUserKey64)), kDll64},
       "FAIL  Cits in-process server \"C:\\Users\\a\\crm.dll\" (" + user64 +
           "\\InprocServer32) does not exist; repair the CRM client's installation\n"
           "OK    C64-bit in-process server C:\\CRM\\crm64.dll (" +
           k64 + "\\InprocServer32); COM finds " + user64 + "\\InprocServer32 first\n"},
      {"x64: repair, not the other launcher, when one of its own works",
       64,
       {Missing(InProcess(64, 64, u"C:\\Users\\a\\crm.dll", kUserKey64)), kDll64, kDll32},
       "FAIL  Cits in-process server \"C:\\Users\\a\\crm.dll\" (" + user64 +
           "\\InprocServer32) does not exist; repair the CRM client's installation\n"
           "OK    C64-bit in-process server C:\\CRM\\crm64.dll (" +
           k64 + "\\InprocServer32); COM finds " + user64 +
           "\\InprocServer32 first\n"
           "OK    C32-bit in-process server C:\\CRM\\crm32.dll (" +
           k32 + "\\InprocServer32); for 32-bit programs\n"},
      {"x64: a missing 32-bit DLL does not matter to it",
       64,
       {kDll64, Missing(kDll32)},
       "OK    C64-bit in-process server C:\\CRM\\crm64.dll (" + k64 +
           "\\InprocServer32); the x64 launcher uses it\n"
           "WARN  Cits in-process server \"C:\\CRM\\crm32.dll\" (" +
           k32 + "\\InprocServer32) does not exist; repair the CRM client's installation\n"},
      {"x64 with its DLL missing and a 32-bit one",
       64,
       {Missing(kDll64), kDll32},
       "FAIL  Cits in-process server \"C:\\CRM\\crm64.dll\" (" + k64 +
           "\\InprocServer32) does not exist; repair the CRM client's installation\n"
           "OK    C32-bit in-process server C:\\CRM\\crm32.dll (" +
           k32 +
           "\\InprocServer32); for 32-bit programs\n"
           "FAIL  Cthe x64 launcher cannot load the CRM's 32-bit in-process server, and the CRM has no working "
           "64-bit or local server; install the x86 launcher (launcher-<version>-x86.msi) in place of this one\n"},
      {"x64 with only a missing 32-bit DLL",
       64,
       {Missing(kDll32)},
       "FAIL  Cits in-process server \"C:\\CRM\\crm32.dll\" (" + k32 +
           "\\InprocServer32) does not exist; repair the CRM client's installation\n"},
      {"x64 with a missing local server",
       64,
       {Missing(kExe32)},
       "FAIL  Cits local server \"C:\\CRM\\crm.exe\" (" + k32 +
           "\\LocalServer32) does not exist; repair the CRM client's installation\n"},
      {"x64: a 32-bit DLL where 64-bit programs look",
       64,
       {InProcess(64, 32, u"C:\\CRM\\crm32.dll")},
       "FAIL  C32-bit in-process server C:\\CRM\\crm32.dll (" + k64 +
           "\\InprocServer32) is a 32-bit DLL where 64-bit programs look, and they cannot load it; repair the CRM "
           "client's installation\n"},
      {"x86: the same does not matter to it",
       32,
       {InProcess(64, 32, u"C:\\CRM\\crm32.dll"), kDll32},
       "WARN  C32-bit in-process server C:\\CRM\\crm32.dll (" + k64 +
           "\\InprocServer32) is a 32-bit DLL where 64-bit programs look, and they cannot load it; repair the CRM "
           "client's installation\n"
           "OK    C32-bit in-process server C:\\CRM\\crm32.dll (" +
           k32 + "\\InprocServer32); the x86 launcher uses it\n"},
      {"a DLL whose header tells nothing counts as its view's",
       64,
       {InProcess(64, 0, u"C:\\CRM\\crm.dll")},
       "OK    Cin-process server C:\\CRM\\crm.dll (" + k64 + "\\InprocServer32); the x64 launcher uses it\n"},
      {"nothing registered",
       64,
       {},
       "FAIL  CRM class {7D3C2A10-4E55-4B1F-9A62-1C0D5E8F3B01} is not registered (looked in HKCU and HKLM); install "
       "the CRM client on this computer\n"},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, since all cases share one expectation.
    SCOPED_TRACE(c.name);
    // The third argument is the wording for the places searched; among these cases it shows up
    // only in the last one, where nothing was found.
    EXPECT_EQ(Lines(JudgeCrmServers(c.launcherBits, c.found, u"HKCU and HKLM")), c.lines);
  }
}

}  // namespace
