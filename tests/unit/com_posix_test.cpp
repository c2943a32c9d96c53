// The POSIX stand-in for COM and OLE automation, exercised through its C interface as callers of the
// Windows API would use it. (The raw calls are the point here; code elsewhere uses the wrappers.)
#ifndef _WIN32

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "base/error.h"
#include "platform/com/Com.h"
#include "platform/com/com_ptr.h"
#include "platform/com/hresult.h"
#include "tests/unit/fixtures/test_server.h"

namespace {

// Lives on the test's stack, so Release only counts and never deletes. The count starts at one for
// the test itself; whatever is above one is held by the code under test.
class Counted final : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  ULONG references = 1;
};

// ---- BSTR

TEST(ComPosixBstr, IsLengthPrefixedAndTerminated) {
  const struct {
    const char16_t* text;
    UINT length;
  } cases[] = {{u"", 0}, {u"a", 1}, {u"Tarnvik", 7}, {u"a\0b", 3}};
  // The row with an embedded null shows that the given length rules: three characters are kept,
  // the prefix says 6 and the terminator stands at index 3.
  for (const auto& c : cases) {
    BSTR bstr = SysAllocStringLen(c.text, c.length);
    ASSERT_NE(bstr, nullptr);
    EXPECT_EQ(SysStringLen(bstr), c.length);
    std::uint32_t prefix;
    // The four bytes before the text hold its length in bytes, not in characters: the seven
    // characters of the third row give 14. They are copied out because the text pointer is of
    // another type.
    std::memcpy(&prefix, reinterpret_cast<char*>(bstr) - 4, 4);
    EXPECT_EQ(prefix, c.length * 2);
    EXPECT_EQ(bstr[c.length], u'\0');
    EXPECT_EQ(std::memcmp(bstr, c.text, c.length * 2), 0);
    SysFreeString(bstr);
  }
  BSTR counted = SysAllocString(u"abc");
  EXPECT_EQ(SysStringLen(counted), 3u);
  SysFreeString(counted);
  // Without a source text the call still reserves the length asked for, and here the four
  // characters are expected to be zero.
  BSTR blank = SysAllocStringLen(nullptr, 4);
  EXPECT_EQ(SysStringLen(blank), 4u);
  EXPECT_EQ(std::u16string(blank, 4), std::u16string(4, u'\0'));
  SysFreeString(blank);

  // A null string is a legal empty one: allocating from null gives null, its length is 0 and
  // freeing it does nothing.
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
}

// ---- VARIANT

TEST(ComPosixVariant, CopyAndClearOwnWhatTheyHold) {
  VARIANT text, copy;
  VariantInit(&text);
  VariantInit(&copy);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(u"abc");
  ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
  // The pointers must differ, since each variant frees its own string when it is cleared.
  EXPECT_NE(copy.bstrVal, text.bstrVal);
  EXPECT_EQ(std::u16string(copy.bstrVal), u"abc");
  // Copying a variant onto itself must not clear the target first, as that would free the very
  // text to be copied.
  EXPECT_EQ(VariantCopy(&copy, &copy), S_OK);

  // Copying over a value frees that value first.
  VARIANT number;
  VariantInit(&number);
  number.vt = VT_I4;
  number.lVal = 5;
  // From here on copy holds a plain number, so it needs no clearing at the end of the test.
  ASSERT_EQ(VariantCopy(&copy, &number), S_OK);
  EXPECT_EQ(copy.vt, VT_I4);
  EXPECT_EQ(copy.lVal, 5);

  EXPECT_EQ(VariantClear(&text), S_OK);
  EXPECT_EQ(text.vt, VT_EMPTY);

  Counted object;
  VARIANT unknown, unknownCopy;
  VariantInit(&unknown);
  VariantInit(&unknownCopy);
  unknown.vt = VT_UNKNOWN;
  // The variant borrows the reference the object was born with, so it is never cleared here;
  // clearing it would take the count to 0.
  unknown.punkVal = &object;
  ASSERT_EQ(VariantCopy(&unknownCopy, &unknown), S_OK);
  EXPECT_EQ(object.references, 2u);
  EXPECT_EQ(VariantClear(&unknownCopy), S_OK);
  EXPECT_EQ(object.references, 1u);

  VARIANT bad;
  VariantInit(&bad);
  // This type is not a valid one for a variant. Clearing it and copying from it both have to
  // refuse instead of treating the contents as a pointer.
  bad.vt = 0x7F;
  EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
  EXPECT_EQ(VariantCopy(&copy, &bad), DISP_E_BADVARTYPE);
}

TEST(ComPosixVariant, ArraysAreCopiedDeeplyAndLockedOnesStay) {
  VARIANT list, copy;
  VariantInit(&list);
  VariantInit(&copy);
  list.vt = VT_ARRAY | VT_BSTR;
  list.parray = SafeArrayCreateVector(VT_BSTR, 0, 1);
  BSTR text = SysAllocString(u"abc");
  LONG index = 0;
  ASSERT_EQ(SafeArrayPutElement(list.parray, &index, text), S_OK);
  SysFreeString(text);  // the array holds its own copy
  ASSERT_EQ(VariantCopy(&copy, &list), S_OK);
  EXPECT_NE(copy.parray, list.parray);
  // Reading an element hands out a copy of the string, which the caller has to free apart from the
  // array.
  BSTR out = nullptr;
  ASSERT_EQ(SafeArrayGetElement(copy.parray, &index, &out), S_OK);
  EXPECT_EQ(std::u16string(out), u"abc");
  SysFreeString(out);

  // A lock means someone may be using the elements. Clearing then fails and leaves type and array
  // as they were, so the variant still owns the array and can be cleared after the unlock.
  ASSERT_EQ(SafeArrayLock(list.parray), S_OK);
  EXPECT_EQ(VariantClear(&list), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(list.vt, VT_ARRAY | VT_BSTR);
  ASSERT_EQ(SafeArrayUnlock(list.parray), S_OK);
  EXPECT_EQ(VariantClear(&list), S_OK);
  EXPECT_EQ(VariantClear(&copy), S_OK);
}

// ---- SAFEARRAY

TEST(ComPosixSafeArray, BoundsOfVectorsAndMatrices) {
  // The arguments are the lower bound and the number of elements. Five elements from -2 run to -2
  // + 5 - 1 = 2.
  SAFEARRAY* vector = SafeArrayCreateVector(VT_VARIANT, -2, 5);
  LONG lower = 0, upper = 0;
  VARTYPE vt = 0;
  EXPECT_EQ(SafeArrayGetDim(vector), 1u);
  EXPECT_EQ(SafeArrayGetLBound(vector, 1, &lower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(vector, 1, &upper), S_OK);
  EXPECT_EQ(lower, -2);
  EXPECT_EQ(upper, 2);
  EXPECT_EQ(SafeArrayGetVartype(vector, &vt), S_OK);
  EXPECT_EQ(vt, VT_VARIANT);
  EXPECT_EQ(SafeArrayGetElemsize(vector), sizeof(VARIANT));
  // Dimensions are numbered from 1, so for a vector both 2 and 0 are out of range.
  EXPECT_EQ(SafeArrayGetLBound(vector, 2, &lower), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetLBound(vector, 0, &lower), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayDestroy(vector), S_OK);

  // Two dimensions: bounds by dimension number, the first index varying fastest in memory.
  SAFEARRAYBOUND bounds[] = {{2, 1}, {3, 10}};
  SAFEARRAY* matrix = SafeArrayCreate(VT_I4, 2, bounds);
  ASSERT_NE(matrix, nullptr);
  EXPECT_EQ(SafeArrayGetLBound(matrix, 1, &lower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(matrix, 2, &upper), S_OK);
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 12);
  LONG value = 99;
  LONG indices[] = {2, 11};
  ASSERT_EQ(SafeArrayPutElement(matrix, indices, &value), S_OK);
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(matrix, &data), S_OK);
  // Less the lower bounds, the indices {2, 11} become {1, 1}. A step in the second dimension skips
  // the 2 elements of the first, so the value lies at offset 1 + 1 * 2 = 3.
  EXPECT_EQ(static_cast<LONG*>(data)[1 + 1 * 2], 99);
  ASSERT_EQ(SafeArrayUnaccessData(matrix), S_OK);
  // The second index is valid, but 3 is above the first dimension's upper bound of 2.
  LONG outside[] = {3, 11};
  EXPECT_EQ(SafeArrayGetElement(matrix, outside, &value), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayDestroy(matrix), S_OK);

  // VT_EMPTY describes no storable element, so no array is made. Destroying a null array counts as
  // success.
  EXPECT_EQ(SafeArrayCreateVector(VT_EMPTY, 0, 1), nullptr);
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(ComPosixSafeArray, ElementsAreCopiedInAndOutAndFreedWithTheArray) {
  Counted object;
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  VARIANT element;
  VariantInit(&element);
  element.vt = VT_UNKNOWN;
  // Borrowed from the test, not counted: the array adds its own reference when the element is put
  // in, which takes the count from 1 to 2.
  element.punkVal = &object;
  LONG index = 0;
  ASSERT_EQ(SafeArrayPutElement(array, &index, &element), S_OK);
  EXPECT_EQ(object.references, 2u);
  // Putting again replaces (and releases) what was there.
  ASSERT_EQ(SafeArrayPutElement(array, &index, &element), S_OK);
  EXPECT_EQ(object.references, 2u);

  VARIANT out;
  out.vt = VT_I4;  // whatever the out-parameter held is ignored, not freed
  ASSERT_EQ(SafeArrayGetElement(array, &index, &out), S_OK);
  EXPECT_EQ(out.vt, VT_UNKNOWN);
  EXPECT_EQ(object.references, 3u);
  // Drops the reference that reading the element added, so the count is back at 2 before the array
  // is copied.
  VariantClear(&out);

  SAFEARRAY* copy = nullptr;
  // The copy takes its own reference to the object in the first element, 2 to 3; the second
  // element is an empty variant and adds nothing.
  ASSERT_EQ(SafeArrayCopy(array, &copy), S_OK);
  EXPECT_EQ(object.references, 3u);
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
  EXPECT_EQ(object.references, 2u);

  ASSERT_EQ(SafeArrayLock(array), S_OK);
  // A refused destroy must leave the array whole, as it is unlocked and destroyed properly below.
  EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnlock(array), S_OK);
  // The one lock is already undone, so a further unlock is an error and must not push the lock
  // count below zero.
  EXPECT_EQ(SafeArrayUnlock(array), E_UNEXPECTED);
  EXPECT_EQ(SafeArrayDestroy(array), S_OK);
  EXPECT_EQ(object.references, 1u);
}

TEST(ComPosixSafeArray, RedimGrowsZeroedAndShrinkingClears) {
  Counted object;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, 2);
  // For interface elements the pointer itself is passed, not the address of a variable holding it.
  // Two elements bring the count from 1 to 3.
  for (LONG index : {0, 1}) ASSERT_EQ(SafeArrayPutElement(array, &index, &object), S_OK);
  EXPECT_EQ(object.references, 3u);

  SAFEARRAYBOUND grow{5, 0};
  ASSERT_EQ(SafeArrayRedim(array, &grow), S_OK);
  LONG index = 4;
  // Starts non-null, so the test sees that reading the new element at index 4 really writes a null
  // pointer.
  IUnknown* out = &object;
  ASSERT_EQ(SafeArrayGetElement(array, &index, &out), S_OK);
  EXPECT_EQ(out, nullptr);

  // One element is left and its index becomes 3. Of the two references the array held, the one in
  // the dropped element is released, so the count goes from 3 to 2.
  SAFEARRAYBOUND shrink{1, 3};  // the lower bound may move as well
  ASSERT_EQ(SafeArrayRedim(array, &shrink), S_OK);
  EXPECT_EQ(object.references, 2u);
  LONG lower = 0, upper = 0;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  EXPECT_EQ(lower, 3);
  EXPECT_EQ(upper, 3);

  // Redimensioning may move or free elements, so a locked array refuses it just as it refuses to
  // be destroyed.
  ASSERT_EQ(SafeArrayLock(array), S_OK);
  EXPECT_EQ(SafeArrayRedim(array, &grow), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnlock(array), S_OK);
  EXPECT_EQ(SafeArrayDestroy(array), S_OK);
  EXPECT_EQ(object.references, 1u);
}

// ---- Error information

TEST(ComPosixErrorInfo, IsHandedOverOncePerThread) {
  ComPtr<IErrorInfo> none;
  // S_FALSE says that nothing is pending. This holds only if earlier tests on the same thread left
  // no error information behind.
  EXPECT_EQ(GetErrorInfo(0, none.Receive()), S_FALSE);
  EXPECT_FALSE(none);

  ComPtr<ICreateErrorInfo> create;
  ASSERT_EQ(CreateErrorInfo(create.Receive()), S_OK);
  // The interface takes texts as non-const pointers, hence the casts on the literals.
  create->SetDescription(const_cast<LPOLESTR>(u"Der Server sagt nein"));
  create->SetSource(const_cast<LPOLESTR>(u"refcrm"));
  create->SetHelpContext(17);
  // The object is filled through one interface and handed over through another; both belong to the
  // same object.
  ComPtr<IErrorInfo> info;
  ASSERT_EQ(create.As(&info), S_OK);
  ASSERT_EQ(SetErrorInfo(0, info.Get()), S_OK);

  ComPtr<IErrorInfo> taken;
  // Fetching moves the information out of the thread's slot, which is why the second attempt below
  // finds nothing.
  ASSERT_EQ(GetErrorInfo(0, taken.Receive()), S_OK);
  ASSERT_TRUE(taken);
  BSTR description = nullptr, source = nullptr;
  DWORD context = 0;
  EXPECT_EQ(taken->GetDescription(&description), S_OK);
  EXPECT_EQ(taken->GetSource(&source), S_OK);
  EXPECT_EQ(taken->GetHelpContext(&context), S_OK);
  EXPECT_EQ(std::u16string(description), u"Der Server sagt nein");
  EXPECT_EQ(std::u16string(source), u"refcrm");
  EXPECT_EQ(context, 17u);
  SysFreeString(description);
  SysFreeString(source);

  ComPtr<IErrorInfo> again;
  EXPECT_EQ(GetErrorInfo(0, again.Receive()), S_FALSE);

  // Setting null clears what was set.
  SetErrorInfo(0, info.Get());
  SetErrorInfo(0, nullptr);
  EXPECT_EQ(GetErrorInfo(0, again.Receive()), S_FALSE);
}

TEST(ComPosixErrorInfo, ThrowIfFailedPrefersTheServersText) {
  ComPtr<ICreateErrorInfo> create;
  ASSERT_EQ(CreateErrorInfo(create.Receive()), S_OK);
  create->SetDescription(const_cast<LPOLESTR>(u"Tabelle unbekannt"));
  ComPtr<IErrorInfo> info;
  ASSERT_EQ(create.As(&info), S_OK);
  SetErrorInfo(0, info.Get());
  try {
    ThrowIfFailed(E_FAIL);
    ADD_FAILURE() << "no error";
  } catch (const EOleException& error) {
    EXPECT_EQ(error.ClassName(), u"EOleException");
    EXPECT_EQ(error.Message(), u"Tabelle unbekannt");
    EXPECT_EQ(error.Code(), E_FAIL);
  }
  // The first throw used up the server's text, so the same code now gives the system's message and
  // the other exception class. A stale text can therefore not be attached to a later error.
  try {
    ThrowIfFailed(E_FAIL);
    ADD_FAILURE() << "no error";
  } catch (const EOleSysError& error) {
    EXPECT_EQ(error.ClassName(), u"EOleSysError");
    EXPECT_EQ(error.Message(), u"Unspecified error");
  }
  // S_FALSE is a success code; only codes with the top bit set are failures.
  EXPECT_NO_THROW(ThrowIfFailed(S_FALSE));
}

// ---- System messages

TEST(ComPosixSystemMessage, GivesTheWindowsTexts) {
  const struct {
    HRESULT code;
    std::u16string_view text;
  } cases[] = {
      {REGDB_E_CLASSNOTREG, u"Class not registered"},
      {E_FAIL, u"Unspecified error"},
      {E_NOINTERFACE, u"No such interface supported"},
      {E_INVALIDARG, u"The parameter is incorrect."},
      {E_ACCESSDENIED, u"Access is denied."},
      {CO_E_NOTINITIALIZED, u"CoInitialize has not been called."},
      {static_cast<HRESULT>(0x8004DEAD), u"Unknown error 0x8004DEAD"},
      {static_cast<HRESULT>(0x00000ABC), u"Unknown error 0x00000ABC"},
  };
  // Codes without a known text are shown as eight upper-case hexadecimal digits with leading
  // zeros, so 0xABC becomes 0x00000ABC. That holds for failure and success codes alike.
  for (const auto& c : cases) EXPECT_EQ(SystemErrorMessage(c.code), c.text);
}

// ---- Apartments and activation

// Points COM_REGISTRY at a file with the given lines for the lifetime of the object.
class ScopedRegistry {
 public:
  explicit ScopedRegistry(const std::string& lines) : path_(testing::TempDir() + "com_posix_test_registry.ini") {
    // Copied into a string at once, because the pointer from getenv may become invalid when setenv
    // changes the variable.
    if (const char* previous = std::getenv("COM_REGISTRY")) previous_ = previous;
    // The temporary stream closes at the end of the statement, so the lines are on disk before
    // anyone is pointed at the file. The path is fixed, so two live objects of this class would
    // overwrite each other's file.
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
  // Empty when the variable was not set before, which the destructor must tell from a variable set
  // to an empty text.
  std::optional<std::string> previous_;
};

// Keeps the thread initialised for COM during a scope. Declare it ahead of the interface pointers
// in a test: locals are destroyed in reverse order, so the objects are released before
// CoUninitialize runs.
class ScopedApartment {
 public:
  ScopedApartment() { EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  ~ScopedApartment() { CoUninitialize(); }
};

HRESULT Create(REFCLSID clsid, ComPtr<ITestNumber>* object) {
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, kIidOf<ITestNumber>, object->ReceiveVoid());
}

// The start of a registry line, a class identifier and the equals sign; the tests append the path
// of the library that serves it.
constexpr char kServerLine[] = "{6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}=";

TEST(ComPosixActivation, CountsInitialisationsPerThread) {
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  // S_FALSE is still a success and needs its own CoUninitialize. The refused change of mode does
  // not count, so two calls balance the three attempts.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  CoUninitialize();
  CoUninitialize();
  ComPtr<ITestNumber> object;
  // Activation failing here shows that the count really went back to zero.
  EXPECT_EQ(Create(kTestServerClsid, &object), CO_E_NOTINITIALIZED);
  EXPECT_FALSE(object);
}

TEST(ComPosixActivation, ResolvesClassesThroughTheRegistryFile) {
  ScopedApartment apartment;
  const std::string server = COM_TEST_SERVER_PATH;
  const GUID unknownClass = GuidFromString("{00000000-1111-2222-3333-444444444444}");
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
  // The last two rows tell apart a library that cannot be found and one that loads but is no COM
  // server: the C maths library has no entry point for class objects.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.registry);
    // Every row writes to the same path, so a lookup remembered from an earlier row would give a
    // wrong result here.
    ScopedRegistry registry(c.registry);
    ComPtr<ITestNumber> object;
    EXPECT_EQ(Create(c.clsid, &object), c.expected);
    EXPECT_EQ(static_cast<bool>(object), c.expected == S_OK);
    if (object) {
      LONG number = 0;
      EXPECT_EQ(object->Number(&number), S_OK);
      EXPECT_EQ(number, kTestNumber);
    }
  }
}

TEST(ComPosixActivation, MissingRegistryFileMeansUnregistered) {
  ScopedApartment apartment;
  // Set directly, because ScopedRegistry would create the file that has to be absent here.
  setenv("COM_REGISTRY", "/nonexistent/com-registry.ini", 1);
  ComPtr<ITestNumber> object;
  EXPECT_EQ(Create(kTestServerClsid, &object), REGDB_E_CLASSNOTREG);
  unsetenv("COM_REGISTRY");
}

TEST(ComPosixActivation, UnusedServersAreUnloadedAndReloaded) {
  ScopedApartment apartment;
  ScopedRegistry registry(std::string(kServerLine) + COM_TEST_SERVER_PATH + "\n");
  ComPtr<ITestNumber> object;
  ASSERT_EQ(Create(kTestServerClsid, &object), S_OK);
  CoFreeUnusedLibraries();  // still in use: stays loaded, the object keeps working
  LONG number = 0;
  EXPECT_EQ(object->Number(&number), S_OK);
  object.Reset();
  // The last object is gone, so the library may now be unloaded and the next activation has to
  // find and load it afresh.
  CoFreeUnusedLibraries();
  ASSERT_EQ(Create(kTestServerClsid, &object), S_OK);
  EXPECT_EQ(object->Number(&number), S_OK);
  EXPECT_EQ(number, kTestNumber);
  ComPtr<IUnknown> unknown;
  EXPECT_EQ(object.As(&unknown), S_OK);
  // The class is found but does not offer this interface, so the failure of the query is passed on
  // instead of a registration error.
  EXPECT_EQ(CoCreateInstance(kTestServerClsid, nullptr, CLSCTX_INPROC_SERVER, kIidOf<IErrorInfo>,
                             unknown.ReceiveVoid()),
            E_NOINTERFACE);
}

}  // namespace

#endif  // _WIN32
