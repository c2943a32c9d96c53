// refcrm.exe: the reference CRM as a local server, the kind of program a CRM desktop client is. The
// same objects as refcrm.dll (same store, journal, faults and audit), reached from other processes
// through the universal marshaler over the type library in the program's resources.
//
//   refcrm.exe /regserver | /unregserver   (also -RegServer, any case)
//   refcrm.exe -Embedding                  (as COM starts it for a client)
//
// One single-threaded apartment serves every client: a running server answers each CoCreateInstance
// with a new application object, and the process ends when its last object is released, after writing
// the audit line to the journal. It also ends when its lease runs out (refcrm/lease.h: nothing has
// reached it for REFCRM_LEASE_SECONDS, six minutes unless set): it then journals {"lease":...}, cuts
// every object off from its clients, which lets go of what a dead client still held, and writes the
// audit as usual.
#include <windows.h>

#include <shellapi.h>

#include <chrono>
#include <string_view>

#include "base/text.h"
#include "crm/crm_interfaces.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/text.h"
#include "refcrm/class_factory.h"
#include "refcrm/environment.h"
#include "refcrm/journal.h"
#include "refcrm/lease.h"
#include "refcrm/object_audit.h"
#include "refcrm/registration.h"

namespace {

// Posted to the server's thread when the last object went or the last lock was removed.
constexpr UINT kMaybeIdle = WM_APP + 1;
// A server COM started whose client never came (it died before creating its object) ends after this.
constexpr UINT kStartWaitMilliseconds = 60'000;

DWORD serverThread = 0;

void PostMaybeIdle() {
  PostThreadMessageW(serverThread, kMaybeIdle, 0, 0);
}

// The registered factory is no object of the audit's: the process lives while the objects it made do.
class LocalServerFactory final : public ComObject<IClassFactory> {
 public:
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    return refcrm::CreateApplication(outer, iid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    refcrm::LockServer(lock != FALSE);
    if (!lock) PostMaybeIdle();
    return S_OK;
  }
};

// The lease ran out: every live object is disconnected, which releases the references its stubs held for
// clients, the dead ones' among them. Objects only the server itself still holds go with their holders.
void EndLease(std::chrono::milliseconds quiet) {
  refcrm::WriteJournal(refcrm::LeaseLine(quiet, refcrm::LiveObjects()));
  for (const ComPtr<IUnknown>& object : refcrm::LiveObjectReferences()) CoDisconnectObject(object.Get(), 0);
}

bool IsThreadTimer(const MSG& message, UINT_PTR timer) {
  return message.hwnd == nullptr && message.message == WM_TIMER && message.wParam == timer;
}

enum class Switch { Serve, Register, Unregister };

// "/regserver", "-RegServer", "-Embedding", ...: the first switch that names an action.
Switch SwitchOf(int count, wchar_t** arguments) {
  for (int i = 1; i < count; ++i) {
    std::u16string_view argument = AsU16(std::wstring_view(arguments[i]));
    if (!argument.empty() && (argument.front() == u'/' || argument.front() == u'-')) argument.remove_prefix(1);
    if (EqualsIgnoringAsciiCase(argument, u"regserver")) return Switch::Register;
    if (EqualsIgnoringAsciiCase(argument, u"unregserver")) return Switch::Unregister;
  }
  return Switch::Serve;
}

int Serve() {
  serverThread = GetCurrentThreadId();
  MSG message;
  // The thread's message queue exists before anything can post to it.
  PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  refcrm::SetLastObjectReleasedHandler(&PostMaybeIdle);

  LocalServerFactory* factory = new LocalServerFactory();
  DWORD cookie = 0;
  const HRESULT registered = CoRegisterClassObject(kCrmApplicationClsid, static_cast<IClassFactory*>(factory),
                                                   CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie);
  factory->Release();
  if (FAILED(registered)) {
    CoUninitialize();
    return 1;
  }

  // The server's environment is its first client's, as COM started it: read once.
  const std::chrono::milliseconds lease = refcrm::LeaseLength(refcrm::ReadEnvironment(u"REFCRM_LEASE_SECONDS"));
  refcrm::NoteActivity();
  const UINT_PTR leaseCheck = SetTimer(nullptr, 0, static_cast<UINT>(refcrm::LeaseCheckPeriod(lease).count()), nullptr);
  const UINT_PTR startWait = SetTimer(nullptr, 0, kStartWaitMilliseconds, nullptr);
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsThreadTimer(message, leaseCheck)) {
      const std::chrono::milliseconds quiet = refcrm::SinceLastActivity();
      if (quiet < lease || refcrm::CanUnload()) continue;
      EndLease(quiet);
      break;
    }
    const bool startWaitOver = IsThreadTimer(message, startWait);
    if (startWaitOver) KillTimer(nullptr, startWait);
    if (startWaitOver || (message.hwnd == nullptr && message.message == kMaybeIdle)) {
      // Calls reach this apartment through this loop only, so no activation runs between this check and
      // the revocation below: an object made since the message was posted keeps the server up.
      if (refcrm::CanUnload()) break;
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  KillTimer(nullptr, leaseCheck);
  CoRevokeClassObject(cookie);
  refcrm::SetLastObjectReleasedHandler(nullptr);
  refcrm::WriteAudit();
  CoUninitialize();
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  const Switch action = arguments ? SwitchOf(count, arguments) : Switch::Serve;
  if (arguments) LocalFree(arguments);
  switch (action) {
    case Switch::Register: {
      const std::wstring path = refcrm::ThisModulePath();
      return !path.empty() && SUCCEEDED(refcrm::RegisterLocalServer(path)) ? 0 : 1;
    }
    case Switch::Unregister: return SUCCEEDED(refcrm::UnregisterServer()) ? 0 : 1;
    case Switch::Serve: break;
  }
  return Serve();
}
