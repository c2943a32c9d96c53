// desktop_keeper: holds a Wine session's desktop open for as long as the session runs. Wine closes a
// desktop, and ends its desktop process, a moment after the last program that used it has ended, and
// starting it again costs the next program with a window many seconds (seen: 10 to 20 s per test on a
// busy machine). This program uses the desktop (a message-only window: nothing on the screen, nothing
// a box watcher or a screenshot could meet) and waits until the session's wineserver ends it.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"DesktopKeeper";
  if (RegisterClassW(&windowClass) == 0) return 1;
  if (CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr) ==
      nullptr)
    return 1;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
