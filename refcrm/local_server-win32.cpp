// refcrm.exe: the reference CRM as a local server, the kind of program a CRM desktop client is. The
// same objects as refcrm.dll (same store, journal, faults and audit), reached from other processes
// through the universal marshaler over the type library in the program's resources.
//
//   refcrm.exe /regserver | /unregserver   (also -RegServer, any case)
//   refcrm.exe -Embedding                  (as COM starts it for a client)
//   refcrm.exe                             (as a user starts the CRM: it runs until told to end)
//   refcrm.exe /quit                       (tells the one a user started to end, and waits for it)
//
// One single-threaded apartment serves every client: a running server answers each CoCreateInstance
// with a new application object. The journal's first line of each server process names it:
// {"server":{"pid":N,"by":"user"|"com"}}. A server a user started has a hidden window; it ends on
// WM_CLOSE to it (which /quit sends), after writing the audit line. One COM started ends when its last
// object is released, after writing the audit line to the journal. It also ends when its lease runs out
// (refcrm/lease.h: nothing has reached it for REFCRM_LEASE_SECONDS, six minutes unless set): it then journals
// {"lease":...}, cuts every object off from its clients, which lets go of what a dead client still held, and writes the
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
#include "refcrm/server_state.h"

namespace {

// Posted to the server's thread when the last object went or the last lock was removed.
constexpr UINT kMaybeIdle = WM_APP + 1;
// A server COM started whose client never came (it died before creating its object) ends after this.
constexpr UINT kStartWaitMilliseconds = 60'000;

DWORD serverThread = 0;
DWORD classCookie = 0;

// The window of a server a user started, found by its class.
constexpr wchar_t kWindowClass[] = L"TarnvikRefcrmServer";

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

enum class Switch { ServeUser, ServeCom, Register, Unregister, Quit };

// "/regserver", "-RegServer", "-Embedding", ...: the first switch that names an action.
Switch SwitchOf(int count, wchar_t** arguments) {
  for (int i = 1; i < count; ++i) {
    std::u16string_view argument = AsU16(std::wstring_view(arguments[i]));
    if (!argument.empty() && (argument.front() == u'/' || argument.front() == u'-')) argument.remove_prefix(1);
    if (EqualsIgnoringAsciiCase(argument, u"regserver")) return Switch::Register;
    if (EqualsIgnoringAsciiCase(argument, u"unregserver")) return Switch::Unregister;
    if (EqualsIgnoringAsciiCase(argument, u"embedding")) return Switch::ServeCom;
    if (EqualsIgnoringAsciiCase(argument, u"quit")) return Switch::Quit;
  }
  return Switch::ServeUser;
}

// The server's message filter: a busy server (refcrm/server_state.h) turns the calls to the CRM's
// objects away, activations included; COM's own calls (references released, pings) always pass, so a
// client that gave up can still let go of what it holds.
class BusyServerFilter final : public ComObject<IMessageFilter> {
 public:
  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO info) override {
    if (!info || !IsCrmCall(info->iid)) return SERVERCALL_ISHANDLED;
    switch (refcrm::CurrentBusy()) {
      case refcrm::Busy::kRejecting: return SERVERCALL_REJECTED;
      case refcrm::Busy::kRetryLater: return SERVERCALL_RETRYLATER;
      case refcrm::Busy::kNo: break;
    }
    return SERVERCALL_ISHANDLED;
  }
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override { return static_cast<DWORD>(-1); }
  DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }

 private:
  static bool IsCrmCall(REFIID iid) {
    for (const GUID& crm : {kIidOf<IClassFactory>, kIidOf<ICrmApplication>, kIidOf<ICrmQuery>, kIidOf<ICrmForm>,
                            kIidOf<ICrmEMailForm>, kIidOf<ICrmView>, kIidOf<ICrmHost>})
      if (IsEqualGUID(iid, crm)) return true;
    return false;
  }
};

// `exit` inside a call: the class goes first, so that COM starts a new server for the next client
// instead of sending it to a dead one; then the process ends without its audit, as a crash would.
void EndInsideCall() {
  CoRevokeClassObject(classCookie);
  ExitProcess(3);
}

LRESULT CALLBACK ServerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    DestroyWindow(window);
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateServerWindow() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = &ServerWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, kWindowClass, L"Tarnvik refcrm", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                         windowClass.hInstance, nullptr);
}

// /quit: WM_CLOSE to the server a user started, and a wait for its end. 1 when none is running.
int QuitUserServer() {
  HWND window = FindWindowW(kWindowClass, nullptr);
  if (!window) return 1;
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (!process) return 0;
  const DWORD waited = WaitForSingleObject(process, 30'000);
  CloseHandle(process);
  return waited == WAIT_OBJECT_0 ? 0 : 1;
}

int Serve(bool byCom) {
  serverThread = GetCurrentThreadId();
  MSG message;
  // The thread's message queue exists before anything can post to it.
  PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  refcrm::ApplyStartFaults();
  refcrm::SetEndInsideCall(&EndInsideCall);
  BusyServerFilter* filter = new BusyServerFilter();
  IMessageFilter* previousFilter = nullptr;
  CoRegisterMessageFilter(filter, &previousFilter);
  filter->Release();
  if (previousFilter) previousFilter->Release();
  if (byCom) refcrm::SetLastObjectReleasedHandler(&PostMaybeIdle);
  const HWND window = byCom ? nullptr : CreateServerWindow();

  LocalServerFactory* factory = new LocalServerFactory();
  const HRESULT registered = CoRegisterClassObject(kCrmApplicationClsid, static_cast<IClassFactory*>(factory),
                                                   CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &classCookie);
  factory->Release();
  if (FAILED(registered)) {
    if (window) DestroyWindow(window);
    CoUninitialize();
    return 1;
  }
  // Registered: from here on clients join this process, which the line tells the journal first.
  refcrm::WriteJournal("{\"server\":{\"pid\":" + std::to_string(GetCurrentProcessId()) + ",\"by\":\"" +
                       (byCom ? "com" : "user") + "\"}}");

  // The server's environment is its first client's, as COM started it: read once.
  const std::chrono::milliseconds lease = refcrm::LeaseLength(refcrm::ReadEnvironment(u"REFCRM_LEASE_SECONDS"));
  refcrm::NoteActivity();
  // A server a user started lives until it is told to end: no lease, no wait for a first client.
  const UINT_PTR leaseCheck =
      byCom ? SetTimer(nullptr, 0, static_cast<UINT>(refcrm::LeaseCheckPeriod(lease).count()), nullptr) : 0;
  const UINT_PTR startWait = byCom ? SetTimer(nullptr, 0, kStartWaitMilliseconds, nullptr) : 0;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsThreadTimer(message, leaseCheck)) {
      const std::chrono::milliseconds quiet = refcrm::SinceLastActivity();
      if (quiet < lease || refcrm::CanUnload()) continue;
      EndLease(quiet);
      break;
    }
    const bool startWaitOver = IsThreadTimer(message, startWait);
    if (startWaitOver) KillTimer(nullptr, startWait);
    if (byCom && (startWaitOver || (message.hwnd == nullptr && message.message == kMaybeIdle))) {
      // Calls reach this apartment through this loop only, so no activation runs between this check and
      // the revocation below: an object made since the message was posted keeps the server up.
      if (refcrm::CanUnload()) break;
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (leaseCheck) KillTimer(nullptr, leaseCheck);
  CoRevokeClassObject(classCookie);
  CoRegisterMessageFilter(nullptr, nullptr);
  refcrm::SetLastObjectReleasedHandler(nullptr);
  refcrm::WriteAudit();
  CoUninitialize();
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  const Switch action = arguments ? SwitchOf(count, arguments) : Switch::ServeCom;
  if (arguments) LocalFree(arguments);
  switch (action) {
    case Switch::Register: {
      const std::wstring path = refcrm::ThisModulePath();
      return !path.empty() && SUCCEEDED(refcrm::RegisterLocalServer(path)) ? 0 : 1;
    }
    case Switch::Unregister: return SUCCEEDED(refcrm::UnregisterServer()) ? 0 : 1;
    case Switch::Quit: return QuitUserServer();
    case Switch::ServeUser: return Serve(false);
    case Switch::ServeCom: return Serve(true);
  }
  return 1;
}
