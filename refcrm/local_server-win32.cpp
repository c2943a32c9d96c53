// refcrm.exe: the reference CRM as a local server, the kind of program a CRM desktop client is. The
// same objects as refcrm.dll (same store, journal, faults and audit), reached from other processes
// through the universal marshaler over the type library in the program's resources.
//
//   refcrm.exe /regserver | /unregserver   (also -RegServer, any case)
//   refcrm.exe -Embedding                  (as COM starts it for a client)
//
// One single-threaded apartment serves every client: a running server answers each CoCreateInstance
// with a new application object, and the process ends when its last object is released, after writing
// the audit line to the journal.
#include <windows.h>

#include <shellapi.h>

#include <string_view>

#include "base/text.h"
#include "crm/crm_interfaces.h"
#include "platform/com/com_object.h"
#include "platform/text.h"
#include "refcrm/class_factory.h"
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

  const UINT_PTR startWait = SetTimer(nullptr, 0, kStartWaitMilliseconds, nullptr);
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    const bool startWaitOver = message.hwnd == nullptr && message.message == WM_TIMER && message.wParam == startWait;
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
