// Apartments and in-process activation. A class identifier is looked up in a registry file (env
// COM_REGISTRY, else com-registry.ini beside the executable) with lines "{CLSID}=/path/lib.so"; the
// library is loaded once per process and asked for its class factory through DllGetClassObject, as
// Windows does with InprocServer32.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/Com.h"
#include "platform/com/com_registry_posix.h"

namespace {

// One per thread: count holds the successful CoInitializeEx calls not yet balanced by
// CoUninitialize, and mode binds later calls only while count is above zero.
struct Apartment {
  int count = 0;
  DWORD mode = COINIT_APARTMENTTHREADED;
};
thread_local Apartment apartment;

using GetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, void**);
using CanUnloadNowFunction = HRESULT (*)();

// Loaded servers by path; they stay loaded until CoFreeUnusedLibraries finds them unused.
std::mutex libraryLock;
std::map<std::string, void*>& Libraries() {
  static auto* libraries = new std::map<std::string, void*>();  // outlives static destruction on purpose
  return *libraries;
}

std::string_view Trim(std::string_view text) {
  const char* spaces = " \t\r\n";
  const auto first = text.find_first_not_of(spaces);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(spaces);
  return text.substr(first, last - first + 1);
}

// Accepts 38 characters with braces or 36 without. The bare form is wrapped and parsed again,
// which recurses once at most because the wrapped text is 38 long.
std::optional<GUID> ParseGuid(std::string_view text) {
  if (text.size() == 36) {
    std::string braced = "{" + std::string(text) + "}";
    return ParseGuid(braced);
  }
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
  // Every character is checked first because GuidFromString throws on a bad digit and does not
  // look at the dashes. The groups of 8, 4, 4 and 4 digits after the brace put the dashes at 9,
  // 14, 19 and 24.
  for (std::size_t i = 1; i < 37; ++i) {
    const char c = text[i];
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
      return std::nullopt;
  }
  return GuidFromString(text);
}

// The library registered for a class; empty when the class (or the registry file) is unknown.
std::string LookUpServer(REFCLSID clsid) {
  // The file is read anew for each lookup, so an edit takes effect at the next one. A file that
  // cannot be opened yields no lines and ends in the empty result.
  std::ifstream registry(ComRegistryPath());
  std::string line;
  while (std::getline(registry, line)) {
    const std::string_view entry = Trim(line);
    if (entry.empty() || entry.front() == ';') continue;
    const auto equals = entry.find('=');
    if (equals == std::string_view::npos) continue;
    const std::optional<GUID> key = ParseGuid(Trim(entry.substr(0, equals)));
    // The first matching line wins, even if its path is empty. The split was at the first '=', so
    // the path itself may contain more of them.
    if (key && *key == clsid) return std::string(Trim(entry.substr(equals + 1)));
  }
  return {};
}

// Looking up, loading and recording happen under one lock, so two threads asking for the same path
// cannot both add it.
HRESULT LoadServer(const std::string& path, GetClassObjectFunction* getClassObject) {
  std::lock_guard<std::mutex> lock(libraryLock);
  auto& libraries = Libraries();
  auto found = libraries.find(path);
  void* library = found != libraries.end() ? found->second : nullptr;
  const bool loadedHere = library == nullptr;
  if (loadedHere) {
    // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL
    // keeps the server's symbols out of the resolution of libraries loaded later.
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return CO_E_DLLNOTFOUND;
  }
  *getClassObject = reinterpret_cast<GetClassObjectFunction>(dlsym(library, "DllGetClassObject"));
  if (!*getClassObject) {
    // A handle that came from the map still belongs to the map and must not be closed here.
    if (loadedHere) dlclose(library);
    return CO_E_ERRORINDLL;
  }
  if (loadedHere) libraries.emplace(path, library);
  return S_OK;
}

}  // namespace

std::string ComRegistryPath() {
  if (const char* path = std::getenv("COM_REGISTRY"); path && *path) return path;
  char buffer[PATH_MAX];
  // readlink writes no terminating NUL, so the string below is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (length <= 0) return "com-registry.ini";
  std::string executable(buffer, static_cast<std::size_t>(length));
  const auto slash = executable.rfind('/');
  // Keeps the slash: "/opt/app/run" has its last one at 8, so 9 characters, "/opt/app/", remain.
  return executable.substr(0, slash + 1) + "com-registry.ini";
}

std::string ComRegistryServer(std::string_view clsid) {
  const std::optional<GUID> parsed = ParseGuid(Trim(clsid));
  return parsed ? LookUpServer(*parsed) : std::string();
}

extern "C" {

HRESULT CoInitializeEx(void*, DWORD coInit) {
  // COINIT_MULTITHREADED is 0, so the mask leaves 2 or 0 and other flags are ignored.
  const DWORD mode = coInit & (COINIT_APARTMENTTHREADED | COINIT_MULTITHREADED);
  if (apartment.count > 0 && apartment.mode != mode) return RPC_E_CHANGED_MODE;
  apartment.mode = mode;
  // S_FALSE is a success too: a nested call also counts and needs its own CoUninitialize.
  return apartment.count++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  if (apartment.count == 0) return;
  // The last uninitialisation ends the apartment, and with it the thread's error information.
  if (--apartment.count == 0) SetErrorInfo(0, nullptr);
}

// Goes from class identifier to library path, to the library's DllGetClassObject, to its factory,
// to the object. The result slot is nulled before the first check that can fail after it.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (apartment.count == 0) return CO_E_NOTINITIALIZED;
  // Only in-process servers exist here.
  if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;

  const std::string path = LookUpServer(clsid);
  if (path.empty()) return REGDB_E_CLASSNOTREG;
  GetClassObjectFunction getClassObject = nullptr;
  HRESULT hr = LoadServer(path, &getClassObject);
  if (FAILED(hr)) return hr;

  IClassFactory* factory = nullptr;
  hr = getClassObject(clsid, kIidOf<IClassFactory>, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  if (!factory) return E_UNEXPECTED;
  hr = factory->CreateInstance(outer, riid, object);
  // The factory was needed only for this one creation; the object carries its own reference.
  factory->Release();
  return hr;
}

void CoFreeUnusedLibraries() {
  std::lock_guard<std::mutex> lock(libraryLock);
  auto& libraries = Libraries();
  for (auto it = libraries.begin(); it != libraries.end();) {
    auto canUnloadNow = reinterpret_cast<CanUnloadNowFunction>(dlsym(it->second, "DllCanUnloadNow"));
    // A server that does not export DllCanUnloadNow cannot say it is idle, so it stays loaded.
    if (canUnloadNow && canUnloadNow() == S_OK) {
      dlclose(it->second);
      it = libraries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // extern "C"
