// VARIANTs own what they hold: a BSTR, a reference on an interface, an array. Clearing frees it, copying
// duplicates it.
#include "platform/com/com_posix.h"

namespace {
// The types that can stand alone in a VARIANT or, apart from VT_EMPTY and VT_NULL, form the
// elements of an array. BSTR and interface pointers count here although they own something.
bool IsScalarType(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R8:
    case VT_DATE:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UI1:
    case VT_BSTR:
    case VT_UNKNOWN: return true;
    default: return false;
  }
}

// Gate for both VariantClear and VariantCopy. VT_ARRAY by itself is refused because its element
// type comes out as VT_EMPTY; VT_VARIANT is accepted only as an element type.
bool IsValidType(VARTYPE vt) {
  if (vt & VT_BYREF) return true;  // borrowed: nothing to free or duplicate
  if (vt & VT_ARRAY) {
    VARTYPE element = vt & ~VT_ARRAY;
    return element == VT_VARIANT || (IsScalarType(element) && element != VT_EMPTY && element != VT_NULL);
  }
  return IsScalarType(vt);
}
}  // namespace

extern "C" {

// Frees nothing and never looks at the old contents, so it suits uninitialised memory but would
// leak what a live VARIANT owns.
void VariantInit(VARIANT* value) {
  value->vt = VT_EMPTY;
  value->wReserved1 = value->wReserved2 = value->wReserved3 = 0;
}

HRESULT VariantClear(VARIANT* value) {
  if (!value) return E_INVALIDARG;
  const VARTYPE vt = value->vt;
  if (!IsValidType(vt)) return DISP_E_BADVARTYPE;
  if (!(vt & VT_BYREF)) {
    if (vt & VT_ARRAY) {
      HRESULT hr = SafeArrayDestroy(value->parray);
      if (FAILED(hr)) return hr;  // a locked array stays where it is
    } else if (vt == VT_BSTR) {
      SysFreeString(value->bstrVal);
    } else if (vt == VT_UNKNOWN) {
      if (value->punkVal) value->punkVal->Release();
    }
  }
  VariantInit(value);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* destination, const VARIANT* source) {
  if (!destination || !source) return E_INVALIDARG;
  if (destination == source) return S_OK;
  if (!IsValidType(source->vt)) return DISP_E_BADVARTYPE;
  // The source type is checked before this, so a bad type leaves the destination intact; a failed
  // duplication further down leaves it empty.
  HRESULT hr = VariantClear(destination);
  if (FAILED(hr)) return hr;

  // The bitwise copy is enough for plain values and borrowed pointers. Owning types get their
  // pointer duplicated in this local, so the destination never holds a pointer it does not own.
  VARIANT copy = *source;
  const VARTYPE vt = source->vt;
  if (!(vt & VT_BYREF)) {
    if (vt & VT_ARRAY) {
      hr = SafeArrayCopy(source->parray, &copy.parray);
      if (FAILED(hr)) return hr;
    } else if (vt == VT_BSTR) {
      if (source->bstrVal) {
        copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
        if (!copy.bstrVal) return E_OUTOFMEMORY;
      }
    } else if (vt == VT_UNKNOWN) {
      if (copy.punkVal) copy.punkVal->AddRef();
    }
  }
  *destination = copy;
  return S_OK;
}

}  // extern "C"
