// box_watcher: starts a program, answers the message boxes it shows and writes down what they said.
//
//   box_watcher [--timeout SECONDS] [--set NAME=VALUE]... [--command-line TEXT] [--also IMAGE] [--hold FILE]
//               OUTPUT-FILE PROGRAM [ARGUMENTS...]
//
// The program is started with the rest of this watcher's own command line, byte for byte, so it sees the
// command line exactly as if it had been started directly; "--command-line" gives it TEXT as its whole
// command line instead (PROGRAM is then only the file started), for tests of the command-line rules.
// "--set" puts a variable into the program's environment (Wine keeps TEMP and TMP of the Linux
// environment away from Windows programs). "--also" watches the boxes of every process whose file is
// named IMAGE (launcher.exe) too, and waits until none is left after the program ended: for a program that
// starts another one, as the shell's "start" starts the launcher of a link; the exit code is still the
// program's own. "--hold" leaves each box showing until FILE exists, then deletes FILE and answers the box:
// for pictures of the boxes (scripts/box_pictures.sh); the timeout still applies. OUTPUT-FILE gets UTF-8
// lines, each written at once:
//   box<TAB>caption<TAB>text   a dialog box (window class "#32770") of the program, reported once and then
//                              closed with OK
//   at<TAB>x<TAB>y<TAB>w<TAB>h  with --hold, after its box line: where the box's window is on the screen
//                              (left, top, width, height in pixels), once it has been drawn
//   exit<TAB>code              the program ended with this exit code (also the watcher's own)
//   timeout<TAB>seconds        it still ran after the timeout (default 60 s) and was terminated
//   cannot-start<TAB>error     it could not be started (the Windows error code)
// Backslash, tab, CR and LF in texts are written \\ \t \r \n.
#include <windows.h>
// After windows.h.
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kCannotStart = 9009;
constexpr int kTimedOut = 9010;
constexpr DWORD kPollMilliseconds = 15;
// The text control of a system message box; the icon is a "Static" too, with another id.
constexpr int kMessageTextId = 0xFFFF;

std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

std::wstring ClassName(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

struct StaticSearch {
  std::wstring text;
  bool found = false;
};

BOOL CALLBACK FindStaticText(HWND child, LPARAM parameter) {
  auto* search = reinterpret_cast<StaticSearch*>(parameter);
  if (_wcsicmp(ClassName(child).c_str(), L"Static") != 0) return TRUE;
  std::wstring text = WindowText(child);
  if (text.empty()) return TRUE;  // the icon
  search->text = std::move(text);
  search->found = true;
  return FALSE;
}

// The box's message: the text control by its id, else the first "Static" child that has text.
std::wstring MessageText(HWND box) {
  if (HWND control = GetDlgItem(box, kMessageTextId)) return WindowText(control);
  StaticSearch search;
  EnumChildWindows(box, FindStaticText, reinterpret_cast<LPARAM>(&search));
  return search.text;
}

void WriteLine(FILE* output, const std::string& line) {
  std::fputs((line + "\n").c_str(), output);
  std::fflush(output);
}

struct BoxSearch {
  std::set<DWORD> processIds;
  std::vector<HWND> boxes;
};

BOOL CALLBACK CollectBoxes(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<BoxSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // A box is filled in before it becomes visible, so only a visible one is read.
  if (search->processIds.contains(owner) && IsWindowVisible(window) && ClassName(window) == L"#32770")
    search->boxes.push_back(window);
  return TRUE;
}

// The processes whose file is named `image`, ignoring case.
std::set<DWORD> ProcessesOf(const std::wstring& image) {
  std::set<DWORD> ids;
  if (image.empty()) return ids;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    const wchar_t* name = std::wcsrchr(entry.szExeFile, L'\\');
    if (_wcsicmp(name != nullptr ? name + 1 : entry.szExeFile, image.c_str()) == 0) ids.insert(entry.th32ProcessID);
  }
  CloseHandle(snapshot);
  return ids;
}

class Watcher {
 public:
  Watcher(FILE* output, DWORD processId, std::wstring alsoImage, std::wstring holdFile)
      : output_(output), processId_(processId), alsoImage_(std::move(alsoImage)), holdFile_(std::move(holdFile)) {}

  // Whether a process of the --also image still runs.
  bool OthersRunning() const { return !ProcessesOf(alsoImage_).empty(); }

  // Reports and answers the boxes that are showing now. A box stays in `answered_` until it is gone, so
  // it is reported once however long it takes to close; a later box with a recycled handle is new again.
  void Sweep() {
    BoxSearch search;
    search.processIds = ProcessesOf(alsoImage_);
    search.processIds.insert(processId_);
    EnumWindows(CollectBoxes, reinterpret_cast<LPARAM>(&search));
    for (auto it = answered_.begin(); it != answered_.end();) {
      if (!IsWindow(*it))
        it = answered_.erase(it);
      else
        ++it;
    }
    // A held box is answered once the hold file exists.
    if (!held_.empty() && DeleteFileW(holdFile_.c_str())) {
      for (HWND box : held_) PostMessageW(box, WM_COMMAND, IDOK, 0);
      held_.clear();
    }
    for (HWND box : search.boxes) {
      if (!answered_.insert(box).second) {
        // still there: the earlier OK may have come too soon
        if (!held_.contains(box)) PostMessageW(box, WM_COMMAND, IDOK, 0);
        continue;
      }
      WriteLine(output_, "box\t" + Escape(ToUtf8(WindowText(box))) + "\t" + Escape(ToUtf8(MessageText(box))));
      if (holdFile_.empty()) {
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        continue;
      }
      // Drawn before it is reported, so that a picture taken now shows it whole.
      RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
      RECT rect = {};
      GetWindowRect(box, &rect);
      WriteLine(output_, "at\t" + std::to_string(rect.left) + "\t" + std::to_string(rect.top) + "\t" +
                             std::to_string(rect.right - rect.left) + "\t" + std::to_string(rect.bottom - rect.top));
      held_.insert(box);
    }
  }

 private:
  FILE* output_;
  DWORD processId_;
  std::wstring alsoImage_;
  std::wstring holdFile_;
  std::set<HWND> answered_;
  std::set<HWND> held_;
};

// Where the n-th argument of a command line starts (the first one is the program's own name), by the
// usual rules: blanks separate, double quotes group, a backslash before a quote escapes it.
const wchar_t* SkipArguments(const wchar_t* commandLine, int count) {
  const wchar_t* p = commandLine;
  for (int i = 0; i < count; ++i) {
    while (*p == L' ' || *p == L'\t') ++p;
    bool quoted = false;
    while (*p != L'\0' && (quoted || (*p != L' ' && *p != L'\t'))) {
      if (*p == L'\\' && p[1] == L'"') {
        p += 2;
        continue;
      }
      if (*p == L'"') quoted = !quoted;
      ++p;
    }
  }
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}

int Usage() {
  std::fputs(
      "usage: box_watcher [--timeout SECONDS] [--set NAME=VALUE]... [--command-line TEXT] [--also IMAGE] "
      "[--hold FILE] OUTPUT-FILE PROGRAM [ARGUMENTS...]\n",
      stderr);
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int next = 1;
  DWORD timeoutMilliseconds = 60000;
  std::wstring explicitCommandLine;
  bool haveExplicitCommandLine = false;
  std::wstring alsoImage;
  std::wstring holdFile;
  while (next < argc && std::wcsncmp(argv[next], L"--", 2) == 0) {
    if (next + 1 >= argc) return Usage();
    const std::wstring value = argv[next + 1];
    if (std::wcscmp(argv[next], L"--timeout") == 0) {
      timeoutMilliseconds = static_cast<DWORD>(std::wcstoul(value.c_str(), nullptr, 10) * 1000);
    } else if (std::wcscmp(argv[next], L"--set") == 0) {
      const std::size_t equals = value.find(L'=');
      if (equals == std::wstring::npos || equals == 0) return Usage();
      SetEnvironmentVariableW(value.substr(0, equals).c_str(), value.substr(equals + 1).c_str());
    } else if (std::wcscmp(argv[next], L"--also") == 0) {
      alsoImage = value;
    } else if (std::wcscmp(argv[next], L"--hold") == 0) {
      holdFile = value;
    } else if (std::wcscmp(argv[next], L"--command-line") == 0) {
      explicitCommandLine = value;
      haveExplicitCommandLine = true;
    } else {
      return Usage();
    }
    next += 2;
  }
  if (argc - next < 2) return Usage();
  if (haveExplicitCommandLine && argc - next != 2) return Usage();
  const wchar_t* outputPath = argv[next];
  const std::wstring program = argv[next + 1];
  // The program's command line: our own from the program's name on, untouched.
  std::wstring commandLine = haveExplicitCommandLine ? explicitCommandLine : SkipArguments(GetCommandLineW(), next + 1);

  FILE* output = _wfopen(outputPath, L"wb");
  if (output == nullptr) {
    std::fwprintf(stderr, L"box_watcher: cannot write %ls\n", outputPath);
    return kCannotStart;
  }

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // Wine under heavy load now and then fails a start with ERROR_INTERNAL_ERROR before the program runs at all;
  // a few more tries tell that apart from a program that cannot start.
  DWORD error = 0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    error = CreateProcessW(haveExplicitCommandLine ? program.c_str() : nullptr, commandLine.data(), nullptr, nullptr,
                           FALSE, 0, nullptr, nullptr, &startup, &process)
                ? 0
                : GetLastError();
    if (error != ERROR_INTERNAL_ERROR) break;
    Sleep(200);
  }
  if (error != 0) {
    std::fwprintf(stderr, L"box_watcher: cannot start %ls (error %lu)\n", program.c_str(), error);
    WriteLine(output, "cannot-start\t" + std::to_string(error));
    std::fclose(output);
    return kCannotStart;
  }
  CloseHandle(process.hThread);

  Watcher watcher(output, process.dwProcessId, alsoImage, holdFile);
  const ULONGLONG deadline = GetTickCount64() + timeoutMilliseconds;
  int exitCode = 0;
  bool ended = false;
  for (;;) {
    watcher.Sweep();
    if (!ended && WaitForSingleObject(process.hProcess, kPollMilliseconds) == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(process.hProcess, &code);
      exitCode = static_cast<int>(code);
      ended = true;
    }
    if (ended && !watcher.OthersRunning()) {
      watcher.Sweep();
      WriteLine(output, "exit\t" + std::to_string(exitCode));
      break;
    }
    if (ended) Sleep(kPollMilliseconds);
    if (GetTickCount64() > deadline) {
      std::fwprintf(stderr, L"box_watcher: %ls still running after %lu ms, terminated\n", program.c_str(),
                    timeoutMilliseconds);
      TerminateProcess(process.hProcess, kTimedOut);
      WaitForSingleObject(process.hProcess, 5000);
      WriteLine(output, "timeout\t" + std::to_string(timeoutMilliseconds / 1000));
      exitCode = kTimedOut;
      break;
    }
  }
  CloseHandle(process.hProcess);
  std::fclose(output);
  return exitCode;
}
