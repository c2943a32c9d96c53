// The POSIX apartments and activation: CoInitializeEx counts per thread, CoCreateInstance finds an
// in-process server through the registry file and unloads it when unused.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/com/Com.h"
#include "platform/com/com_ptr.h"
#include "platform/com_apartment.h"
#include "tests/unit/fixtures/test_server.h"

namespace {

// Points COM_REGISTRY at a file with the given lines for the lifetime of the object. The file is the
// process's own: ctest runs these tests side by side, and one's removal must not take another's file.
class ScopedRegistry {
 public:
  // Replaces the whole registry for the process, so two of these objects may only be nested, with
  // the inner one destroyed first.
  explicit ScopedRegistry(const std::string& lines)
      : path_(testing::TempDir() + "com_posix_test_registry_" + std::to_string(getpid()) + ".ini") {
    // Copied into a string before setenv runs, since setenv may invalidate the pointer that getenv
    // returned.
    if (const char* previous = std::getenv("COM_REGISTRY")) previous_ = previous;
    // The temporary stream closes at the end of this statement, so the lines are on disk before an
    // activation can read them.
    std::ofstream(path_) << lines;
    setenv("COM_REGISTRY", path_.c_str(), 1);
  }
  ~ScopedRegistry() {
    std::remove(path_.c_str());
    if (previous_)
      setenv("COM_REGISTRY", previous_->c_str(), 1);
    else
      unsetenv("COM_REGISTRY");
  }

 private:
  std::string path_;
  // Empty when the variable was not set at all; the destructor then unsets it, since setting it to
  // "" would be a different state.
  std::optional<std::string> previous_;
};

HRESULT Create(REFCLSID clsid, ComPtr<ITestNumber>* object) {
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, kIidOf<ITestNumber>, object->ReceiveVoid());
}

// Ends in "=" so that a test appends the library path, or puts ";" in front to turn the whole line
// into a comment. The identifier has to be that of kTestServerClsid.
constexpr char kServerLine[] = "{6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}=";

TEST(ComPosixActivation, CountsInitialisationsPerThread) {
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  // S_FALSE is a success and raises the count, so it needs a CoUninitialize of its own. The
  // refused call below raises nothing, which is why three calls are balanced by two.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  CoUninitialize();
  CoUninitialize();
  ComPtr<ITestNumber> object;
  EXPECT_EQ(Create(kTestServerClsid, &object), CO_E_NOTINITIALIZED);
  EXPECT_FALSE(object);
}

TEST(ComPosixActivation, ScopedApartmentsNestAndLeaveTheThreadUninitialised) {
  {
    platform::ScopedComApartment outer;
    EXPECT_TRUE(outer.Succeeded());
    {
      platform::ScopedComApartment inner;  // S_FALSE: already initialised, and counted
      EXPECT_TRUE(inner.Succeeded());
    }
    ScopedRegistry registry(std::string(kServerLine) + COM_TEST_SERVER_PATH + "\n");
    // Declared last in this block and so released first, while the registry file and the outer
    // apartment still exist.
    ComPtr<ITestNumber> object;
    // Works after the inner scope has ended, which shows that its end took back one count and not
    // the whole initialisation.
    EXPECT_EQ(Create(kTestServerClsid, &object), S_OK);
  }
  ComPtr<ITestNumber> object;
  EXPECT_EQ(Create(kTestServerClsid, &object), CO_E_NOTINITIALIZED);
  // A thread in the multithreaded apartment cannot enter a single-threaded one.
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  {
    // A refused scope holds no count and must give none back when it ends; the one count belongs
    // to the CoInitializeEx above and is returned by the CoUninitialize below.
    platform::ScopedComApartment refused;
    EXPECT_FALSE(refused.Succeeded());
  }
  CoUninitialize();
  EXPECT_EQ(Create(kTestServerClsid, &object), CO_E_NOTINITIALIZED);
}

TEST(ComPosixActivation, ResolvesClassesThroughTheRegistryFile) {
  platform::ScopedComApartment apartment;
  ASSERT_TRUE(apartment.Succeeded());
  const std::string server = COM_TEST_SERVER_PATH;
  const GUID unknownClass = GuidFromString("{00000000-1111-2222-3333-444444444444}");
  // Three failures are kept apart. No matching entry gives REGDB_E_CLASSNOTREG, an entry whose
  // library does not exist gives CO_E_DLLNOTFOUND, and a library that loads but is no COM server,
  // such as libm, gives CO_E_ERRORINDLL. Lines that cannot be parsed are skipped and do not hide a
  // good one after them.
  const struct {
    std::string registry;
    GUID clsid;
    HRESULT expected;
  } cases[] = {
      {"", kTestServerClsid, REGDB_E_CLASSNOTREG},
      {std::string(kServerLine) + server + "\n", unknownClass, REGDB_E_CLASSNOTREG},
      {std::string(kServerLine) + server + "\n", kTestServerClsid, S_OK},
      // Comments, blank lines, CR LF endings, spaces and lower-case identifiers.
      {"; servers\r\n\r\n  {6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d} = " + server + "  \r\n", kTestServerClsid, S_OK},
      {";" + std::string(kServerLine) + server + "\n", kTestServerClsid, REGDB_E_CLASSNOTREG},
      {"garbage\n{not-a-guid}=x\n" + std::string(kServerLine) + server + "\n", kTestServerClsid, S_OK},
      {std::string(kServerLine) + "/nonexistent/libnothing.so\n", kTestServerClsid, CO_E_DLLNOTFOUND},
      {std::string(kServerLine) + "libm.so.6\n", kTestServerClsid, CO_E_ERRORINDLL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.registry);
    ScopedRegistry registry(c.registry);
    ComPtr<ITestNumber> object;
    EXPECT_EQ(Create(c.clsid, &object), c.expected);
    // A failed activation has to leave the pointer null, not just return an error.
    EXPECT_EQ(static_cast<bool>(object), c.expected == S_OK);
    if (object) {
      LONG number = 0;
      EXPECT_EQ(object->Number(&number), S_OK);
      EXPECT_EQ(number, kTestNumber);
    }
  }
}

TEST(ComPosixActivation, MissingRegistryFileMeansUnregistered) {
  platform::ScopedComApartment apartment;
  ASSERT_TRUE(apartment.Succeeded());
  // Set directly, because ScopedRegistry would create the file whose absence is tested.
  setenv("COM_REGISTRY", "/nonexistent/com-registry.ini", 1);
  ComPtr<ITestNumber> object;
  EXPECT_EQ(Create(kTestServerClsid, &object), REGDB_E_CLASSNOTREG);
  unsetenv("COM_REGISTRY");
}

TEST(ComPosixActivation, UnusedServersAreUnloadedAndReloaded) {
  platform::ScopedComApartment apartment;
  ASSERT_TRUE(apartment.Succeeded());
  ScopedRegistry registry(std::string(kServerLine) + COM_TEST_SERVER_PATH + "\n");
  ComPtr<ITestNumber> object;
  ASSERT_EQ(Create(kTestServerClsid, &object), S_OK);
  CoFreeUnusedLibraries();  // still in use: stays loaded, the object keeps working
  LONG number = 0;
  EXPECT_EQ(object->Number(&number), S_OK);
  // Drops the last reference to the object, without which the server would count as in use and
  // stay loaded.
  object.Reset();
  CoFreeUnusedLibraries();
  ASSERT_EQ(Create(kTestServerClsid, &object), S_OK);
  EXPECT_EQ(object->Number(&number), S_OK);
  EXPECT_EQ(number, kTestNumber);
  ComPtr<IUnknown> unknown;
  EXPECT_EQ(object.As(&unknown), S_OK);
  // The class is registered and its server loads, yet it lacks the interface asked for, so the
  // code must differ from that of an unknown class.
  EXPECT_EQ(
      CoCreateInstance(kTestServerClsid, nullptr, CLSCTX_INPROC_SERVER, kIidOf<IErrorInfo>, unknown.ReceiveVoid()),
      E_NOINTERFACE);
}

}  // namespace

#endif  // _WIN32
