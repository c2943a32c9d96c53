// SAFEARRAYs laid out as Windows lays them out: the bounds stored last dimension first, the first index
// varying fastest, elements zero-initialised. VARIANT, BSTR and interface elements are owned by the array:
// put copies in, get copies out, clearing and destroying free them. A vector is one block, its elements
// right after the descriptor, marked FADF_CREATEVECTOR as oleaut32 marks it; an array from
// SafeArrayCreate or SafeArrayCopy has its data in a block of its own.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/com/com_posix.h"

namespace {
constexpr USHORT kFeatureBstr = 0x0100;
constexpr USHORT kFeatureUnknown = 0x0200;
constexpr USHORT kFeatureVariant = 0x0800;
constexpr USHORT kFeatureHaveVartype = 0x0080;
constexpr USHORT kFeatureCreateVector = 0x2000;  // FADF_CREATEVECTOR, not in the public headers

ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_UI1: return sizeof(BYTE);
    case VT_I2: return sizeof(SHORT);
    case VT_BOOL: return sizeof(VARIANT_BOOL);
    case VT_I4: return sizeof(LONG);
    case VT_ERROR: return sizeof(SCODE);
    case VT_R8: return sizeof(double);
    case VT_DATE: return sizeof(DATE);
    case VT_BSTR: return sizeof(BSTR);
    case VT_UNKNOWN: return sizeof(IUnknown*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
  }
}

std::size_t CellCount(const SAFEARRAY* array) {
  std::size_t count = 1;
  for (USHORT i = 0; i < array->cDims; ++i) count *= array->rgsabound[i].cElements;
  return count;
}

void* Cell(const SAFEARRAY* array, std::size_t cell) {
  return static_cast<char*>(array->pvData) + cell * array->cbElements;
}

// Frees what the cells from `first` to `last` (exclusive) own; cells of plain values own nothing.
void FreeCells(SAFEARRAY* array, std::size_t first, std::size_t last) {
  if (!(array->fFeatures & (kFeatureVariant | kFeatureBstr | kFeatureUnknown))) return;
  for (std::size_t cell = first; cell < last; ++cell) {
    void* element = Cell(array, cell);
    if (array->fFeatures & kFeatureVariant) {
      VariantClear(static_cast<VARIANT*>(element));
    } else if (array->fFeatures & kFeatureBstr) {
      SysFreeString(*static_cast<BSTR*>(element));
    } else if (array->fFeatures & kFeatureUnknown) {
      if (IUnknown* unknown = *static_cast<IUnknown**>(element)) unknown->Release();
    }
  }
}

// Frees what the cells from `first` to `last` (exclusive) own and zeroes them.
void ClearCells(SAFEARRAY* array, std::size_t first, std::size_t last) {
  FreeCells(array, first, last);
  if (last > first) std::memset(Cell(array, first), 0, (last - first) * array->cbElements);
}

// Copies one element into uninitialised storage, duplicating what it owns.
HRESULT CopyElement(const SAFEARRAY* array, void* destination, const void* source) {
  if (array->fFeatures & kFeatureVariant) {
    VARIANT* target = static_cast<VARIANT*>(destination);
    VariantInit(target);
    return VariantCopy(target, static_cast<const VARIANT*>(source));
  }
  if (array->fFeatures & kFeatureBstr) {
    BSTR text = *static_cast<const BSTR*>(source);
    BSTR copy = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
    if (text && !copy) return E_OUTOFMEMORY;
    *static_cast<BSTR*>(destination) = copy;
    return S_OK;
  }
  if (array->fFeatures & kFeatureUnknown) {
    IUnknown* unknown = *static_cast<IUnknown* const*>(source);
    if (unknown) unknown->AddRef();
    *static_cast<IUnknown**>(destination) = unknown;
    return S_OK;
  }
  std::memcpy(destination, source, array->cbElements);
  return S_OK;
}

// The cell for a set of indices (indices[0] belongs to the first dimension); false when out of bounds.
bool CellOf(const SAFEARRAY* array, const LONG* indices, std::size_t* cell) {
  std::size_t result = 0;
  std::size_t stride = 1;
  for (USHORT dim = 0; dim < array->cDims; ++dim) {
    const SAFEARRAYBOUND& bound = array->rgsabound[array->cDims - 1 - dim];
    const long long offset = static_cast<long long>(indices[dim]) - bound.lLbound;
    if (offset < 0 || offset >= static_cast<long long>(bound.cElements)) return false;
    result += static_cast<std::size_t>(offset) * stride;
    stride *= bound.cElements;
  }
  *cell = result;
  return true;
}

// Where a vector's elements start in its block: after the descriptor, rounded up for the most demanding
// element type. On 32-bit targets a descriptor aligns to 4 bytes and a double to 8; calloc's block is
// aligned for both.
constexpr std::size_t kCellAlignment = std::max(alignof(VARIANT), alignof(double));
constexpr std::size_t kInlineDataOffset = (sizeof(SAFEARRAY) + kCellAlignment - 1) / kCellAlignment * kCellAlignment;

// A zeroed descriptor for `dims` dimensions followed by `dataBytes` bytes for the elements.
SAFEARRAY* Allocate(VARTYPE vt, UINT dims, std::size_t dataBytes = 0) {
  const ULONG size = ElementSize(vt);
  if (size == 0 || dims == 0 || dims > 0xFFFF) return nullptr;
  const std::size_t bytes = sizeof(SAFEARRAY) + (dims - 1) * sizeof(SAFEARRAYBOUND) + dataBytes;
  auto* array = static_cast<SAFEARRAY*>(std::calloc(1, bytes));
  if (!array) return nullptr;
  array->cDims = static_cast<USHORT>(dims);
  array->cbElements = size;
  array->vt = vt;
  array->fFeatures = kFeatureHaveVartype;
  if (vt == VT_VARIANT) array->fFeatures |= kFeatureVariant;
  if (vt == VT_BSTR) array->fFeatures |= kFeatureBstr;
  if (vt == VT_UNKNOWN) array->fFeatures |= kFeatureUnknown;
  return array;
}

bool AllocateData(SAFEARRAY* array) {
  const std::size_t cells = CellCount(array);
  // calloc of zero bytes may give null; an array without elements still gets a valid data pointer.
  array->pvData = std::calloc(cells ? cells : 1, array->cbElements);
  return array->pvData != nullptr;
}

void* InlineData(SAFEARRAY* array) {
  return reinterpret_cast<unsigned char*>(array) + kInlineDataOffset;
}

// Whether the elements live in a block of their own, which is freed (or reallocated) apart from the
// descriptor; a vector's elements leave the descriptor's block only when SafeArrayRedim grows it.
bool DataIsSeparate(SAFEARRAY* array) {
  return !(array->fFeatures & kFeatureCreateVector) || array->pvData != InlineData(array);
}

}  // namespace

extern "C" {

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, SAFEARRAYBOUND* bounds) {
  if (!bounds) return nullptr;
  SAFEARRAY* array = Allocate(vt, dims);
  if (!array) return nullptr;
  for (UINT i = 0; i < dims; ++i) array->rgsabound[i] = bounds[dims - 1 - i];
  if (!AllocateData(array)) {
    std::free(array);
    return nullptr;
  }
  return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements) {
  // As for SafeArrayCreate, an array without elements still gets room for one, so pvData points into it.
  const std::size_t cells = elements ? elements : 1;
  SAFEARRAY* array = Allocate(vt, 1, kInlineDataOffset - sizeof(SAFEARRAY) + cells * ElementSize(vt));
  if (!array) return nullptr;
  array->fFeatures |= kFeatureCreateVector;
  array->rgsabound[0] = SAFEARRAYBOUND{elements, lowerBound};
  array->pvData = InlineData(array);
  return array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (!array) return S_OK;
  if (array->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  FreeCells(array, 0, CellCount(array));
  if (DataIsSeparate(array)) std::free(array->pvData);
  std::free(array);
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy) {
  if (!copy) return E_INVALIDARG;
  *copy = nullptr;
  if (!source) return S_OK;
  // Bounds are copied as stored, so no reordering is needed.
  SAFEARRAY* result = Allocate(source->vt, source->cDims);
  if (!result) return E_OUTOFMEMORY;
  std::memcpy(result->rgsabound, source->rgsabound, source->cDims * sizeof(SAFEARRAYBOUND));
  if (!AllocateData(result)) {
    std::free(result);
    return E_OUTOFMEMORY;
  }
  const std::size_t cells = CellCount(source);
  for (std::size_t cell = 0; cell < cells; ++cell) {
    HRESULT hr = CopyElement(source, Cell(result, cell), Cell(source, cell));
    if (FAILED(hr)) {
      SafeArrayDestroy(result);
      return hr;
    }
  }
  *copy = result;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) {
  return array ? array->cDims : 0;
}

UINT SafeArrayGetElemsize(SAFEARRAY* array) {
  return array ? array->cbElements : 0;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt) {
  if (!array || !vt) return E_INVALIDARG;
  *vt = array->vt;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
  *bound = array->rgsabound[array->cDims - dim].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = array->rgsabound[array->cDims - dim];
  *bound = static_cast<LONG>(static_cast<long long>(b.lLbound) + b.cElements - 1);
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* element) {
  if (!array || !indices || !element) return E_INVALIDARG;
  std::size_t cell;
  if (!CellOf(array, indices, &cell)) return DISP_E_BADINDEX;
  // Whatever the out-parameter held is ignored, as Windows does.
  return CopyElement(array, element, Cell(array, cell));
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* element) {
  if (!array || !indices) return E_INVALIDARG;
  std::size_t cell;
  if (!CellOf(array, indices, &cell)) return DISP_E_BADINDEX;
  void* target = Cell(array, cell);
  if (array->fFeatures & kFeatureVariant) {
    if (!element) return E_INVALIDARG;
    return VariantCopy(static_cast<VARIANT*>(target), static_cast<const VARIANT*>(element));
  }
  // BSTR and interface elements are passed by value, not through a pointer to them.
  if (array->fFeatures & (kFeatureBstr | kFeatureUnknown)) {
    void* value = element;
    void* replaced = nullptr;
    std::memcpy(&replaced, target, sizeof(void*));
    HRESULT hr = CopyElement(array, target, &value);
    if (FAILED(hr)) return hr;
    if (array->fFeatures & kFeatureBstr)
      SysFreeString(static_cast<BSTR>(replaced));
    else if (replaced)
      static_cast<IUnknown*>(replaced)->Release();
    return S_OK;
  }
  if (!element) return E_INVALIDARG;
  std::memcpy(target, element, array->cbElements);
  return S_OK;
}

HRESULT SafeArrayRedim(SAFEARRAY* array, SAFEARRAYBOUND* lastDimBound) {
  if (!array || !lastDimBound) return E_INVALIDARG;
  if (array->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  // The last dimension is stored first and varies slowest: its elements are whole slices at the end.
  std::size_t perSlice = 1;
  for (USHORT i = 1; i < array->cDims; ++i) perSlice *= array->rgsabound[i].cElements;
  const std::size_t oldCells = CellCount(array);
  const std::size_t newCells = perSlice * lastDimBound->cElements;
  if (newCells > oldCells && DataIsSeparate(array)) {
    void* data = std::realloc(array->pvData, newCells * array->cbElements);
    if (!data) return E_OUTOFMEMORY;
    array->pvData = data;
    std::memset(Cell(array, oldCells), 0, (newCells - oldCells) * array->cbElements);
  } else if (newCells > oldCells) {
    // A vector's elements move to a block of their own; the descriptor's block cannot grow in place.
    void* data = std::calloc(newCells, array->cbElements);
    if (!data) return E_OUTOFMEMORY;
    std::memcpy(data, array->pvData, oldCells * array->cbElements);
    array->pvData = data;
  } else if (newCells < oldCells) {
    ClearCells(array, newCells, oldCells);
    // A failed shrink keeps the larger block, which is still valid; a vector keeps its block as it is.
    if (DataIsSeparate(array)) {
      if (void* data = std::realloc(array->pvData, (newCells ? newCells : 1) * array->cbElements)) array->pvData = data;
    }
  }
  array->rgsabound[0] = *lastDimBound;
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array) {
  if (!array) return E_INVALIDARG;
  if (array->cLocks == 0xFFFF) return E_UNEXPECTED;
  ++array->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array) {
  if (!array) return E_INVALIDARG;
  if (array->cLocks == 0) return E_UNEXPECTED;
  --array->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
  if (!array || !data) return E_INVALIDARG;
  HRESULT hr = SafeArrayLock(array);
  if (FAILED(hr)) return hr;
  *data = array->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) {
  return SafeArrayUnlock(array);
}

}  // extern "C"
