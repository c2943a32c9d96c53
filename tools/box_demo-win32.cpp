// box_demo: shows one error box per argument and ends with exit code 40 + the number of boxes, so the
// Wine harness can check its box watcher without the launcher. An argument "caption|text" gives the box a
// caption; a plain "text" leaves the caption to the system (its localised word for "Error").
// windows.h first, on its own: shellapi.h builds on it.
#include <windows.h>

#include <shellapi.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; i < count; ++i) {
    const std::wstring argument = arguments[i];
    const std::size_t bar = argument.find(L'|');
    const std::wstring caption = bar == std::wstring::npos ? L"" : argument.substr(0, bar);
    const std::wstring text = bar == std::wstring::npos ? argument : argument.substr(bar + 1);
    MessageBoxW(nullptr, text.c_str(), bar == std::wstring::npos ? nullptr : caption.c_str(), MB_OK | MB_ICONERROR);
  }
  LocalFree(arguments);
  return 40 + (count > 0 ? count - 1 : 0);
}
