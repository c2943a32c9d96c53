// The class factory of the CRM application class, and the two in-process server entry points built on
// it (exported by the library as DllGetClassObject and DllCanUnloadNow).
#pragma once

#include "platform/com/Com.h"

namespace refcrm {

// IClassFactory::CreateInstance of the CRM application class: a new application object.
HRESULT CreateApplication(IUnknown* outer, REFIID iid, void** object);

HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object);
HRESULT CanUnloadNow();

}  // namespace refcrm
