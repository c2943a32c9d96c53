// The POSIX stand-in for the subset of COM and OLE automation that the launcher and the reference CRM
// use. Names, layouts and semantics follow the Windows API so that code above platform/com compiles on
// both builds: BSTRs are length-prefixed char16_t strings, VARIANTs own what they hold, SAFEARRAYs are
// one- (or more) dimensional arrays whose VARIANT and BSTR elements are deep-copied and freed with them.
#pragma once

#include <cstddef>
#include <cstdint>

using HRESULT = std::int32_t;
using SCODE = std::int32_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using USHORT = std::uint16_t;
using WORD = std::uint16_t;
using SHORT = std::int16_t;
using BYTE = std::uint8_t;
using LCID = std::uint32_t;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;
using DATE = double;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;

#define STDMETHODCALLTYPE
// C linkage keeps the function's name unmangled, so it can be looked up in a library by its plain
// name.
#define STDAPI extern "C" HRESULT
// Only the sign counts, so S_FALSE (1) passes as success; a caller that must tell it from S_OK has
// to compare.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

// All bits set, not 1: comparing a VARIANT_BOOL with C++ `true` misses it, so test against
// VARIANT_FALSE.
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// HRESULT codes, with the values Windows gives them.
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
// The literal is unsigned; the cast makes it negative (0x80004001 becomes -2147467263), which is
// what FAILED tests.
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);
constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8);
constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9);
constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106);
constexpr HRESULT RPC_E_CALL_REJECTED = static_cast<HRESULT>(0x80010001);
constexpr HRESULT RPC_E_SERVERCALL_RETRYLATER = static_cast<HRESULT>(0x8001010A);
constexpr HRESULT RPC_E_DISCONNECTED = static_cast<HRESULT>(0x80010108);
constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = static_cast<HRESULT>(0x80080005);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004);
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000A);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000B);
constexpr HRESULT DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000D);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008);

// "{00000001-0000-0000-C000-000000000046}" is Data1 = 1, Data2 = Data3 = 0 and Data4 = C0 00 00 00
// 00 00 00 46: the last two text groups are stored byte by byte.
struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline bool IsEqualGUID(REFGUID a, REFGUID b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool operator==(REFGUID a, REFGUID b) {
  return IsEqualGUID(a, b);
}

// The order of the virtual functions is the binary contract between separately built libraries:
// reordering or inserting one makes callers reach the wrong slot.
struct IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  // Protected and non-virtual: nobody can delete through an interface pointer, only Release ends
  // an object, and the destructor takes no slot in the vtable.
  ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
  virtual HRESULT STDMETHODCALLTYPE LockServer(int lock) = 0;

 protected:
  ~IClassFactory() = default;
};

struct IErrorInfo : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSource(BSTR* source) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* helpFile) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* helpContext) = 0;

 protected:
  ~IErrorInfo() = default;
};

// The writing half of an error object. It is no base of IErrorInfo, so the reading half is reached
// through QueryInterface, not a cast.
struct ICreateErrorInfo : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetGUID(REFGUID guid) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetSource(LPOLESTR source) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetDescription(LPOLESTR description) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetHelpFile(LPOLESTR helpFile) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD helpContext) = 0;

 protected:
  ~ICreateErrorInfo() = default;
};

struct ISupportErrorInfo : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) = 0;

 protected:
  ~ISupportErrorInfo() = default;
};

// VARIANT types.
enum VARENUM : VARTYPE {
  // Zero, so zero-filled memory is a valid empty VARIANT; new SAFEARRAY cells rely on it.
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R8 = 5,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_UI1 = 17,
  // A flag combined with the element type: an array of VARIANTs is VT_ARRAY | VT_VARIANT = 0x200C.
  // SafeArrayCreate takes the bare element type and returns null for a combined one.
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
};

// The upper bound is lLbound + cElements - 1: {3, 1} spans 1 to 3, and {0, 0} is empty with upper
// bound -1.
struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

struct SAFEARRAY {
  USHORT cDims;
  // Bits telling which cells own something; copying and freeing go by these, not by `vt`.
  USHORT fFeatures;
  ULONG cbElements;
  // While this is above zero, SafeArrayDestroy and SafeArrayRedim refuse, so a pointer from
  // SafeArrayAccessData stays valid.
  ULONG cLocks;
  void* pvData;
  VARTYPE vt;  // element type; Windows keeps it in a hidden header, reachable via SafeArrayGetVartype
  // Really cDims entries, allocated past the end of the struct, last dimension first. For 2 by 3
  // elements, [0] holds 3 and [1] holds 2, and zero-based element (i, j) is cell i + 2 * j.
  SAFEARRAYBOUND rgsabound[1];
};

// `vt` says which union member is valid; the four 16-bit words put the union at offset 8.
struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    double dblVal;
    DATE date;
    BSTR bstrVal;
    IUnknown* punkVal;
    SAFEARRAY* parray;
    VARIANT_BOOL boolVal;
    SCODE scode;
    VARIANT* pvarVal;
    void* byref;
  };
};
using VARIANTARG = VARIANT;

extern "C" {
// BSTR
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

// VARIANT
void VariantInit(VARIANT* value);
HRESULT VariantClear(VARIANT* value);
// The destination must already be initialised, since its old content is cleared first; raw storage
// needs VariantInit before.
HRESULT VariantCopy(VARIANT* destination, const VARIANT* source);

// SAFEARRAY
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
HRESULT SafeArrayDestroy(SAFEARRAY* array);
// The copy starts unlocked, with its data in its own block even when the source is a vector; a
// null source gives S_OK and a null copy.
HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy);
UINT SafeArrayGetDim(SAFEARRAY* array);
UINT SafeArrayGetElemsize(SAFEARRAY* array);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
// `dim` counts from 1; 0 or more than cDims gives DISP_E_BADINDEX.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);
// `indices` holds one index per dimension, the first dimension first. The caller owns the copy it
// gets; what `element` held before is overwritten without being freed.
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* element);
// For VT_BSTR and VT_UNKNOWN `element` is the BSTR or interface pointer itself; for other types it
// points to the value. The array stores its own copy, so the caller keeps its original.
HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* element);
// Growing can move the elements, so data pointers obtained earlier must not be used afterwards.
HRESULT SafeArrayRedim(SAFEARRAY* array, SAFEARRAYBOUND* lastDimBound);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
HRESULT SafeArrayLock(SAFEARRAY* array);
HRESULT SafeArrayUnlock(SAFEARRAY* array);

// Error information, kept per thread.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
// Hands over the thread's reference and empties the slot: a second call gives S_FALSE and null.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info);
HRESULT CreateErrorInfo(ICreateErrorInfo** info);

// Apartments and activation. CoCreateInstance finds an in-process server through the registry file
// named by COM_REGISTRY (default com-registry.ini beside the executable).
enum COINIT : DWORD { COINIT_APARTMENTTHREADED = 0x2, COINIT_MULTITHREADED = 0x0 };
// Bit masks: CLSCTX_SERVER (0x15) includes both 0x1 and 0x4, so test for a kind of server with &,
// not ==.
enum CLSCTX : DWORD {
  CLSCTX_INPROC_SERVER = 0x1,
  CLSCTX_LOCAL_SERVER = 0x4,
  CLSCTX_SERVER = 0x15,
  CLSCTX_ALL = 0x17,
};
HRESULT CoInitializeEx(void* reserved, DWORD coInit);
void CoUninitialize();
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object);
void CoFreeUnusedLibraries();
}
