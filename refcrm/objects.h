// The objects the server hands out. Each factory returns a new object holding one reference.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/com/Com.h"
#include "refcrm/store.h"

namespace refcrm {

// The CRM application object (the class the class factory makes).
IUnknown* NewApplication();
IUnknown* NewQuery(std::shared_ptr<Store> store);
// A form (ICrmForm), the e-mail form (ICrmEMailForm) or another component (ICrmView); null for None.
IUnknown* NewComponent(ComponentKind kind, std::u16string name, std::shared_ptr<Store> store);
IUnknown* NewHost();
// What NewRecord hands back: an object with nothing but IUnknown.
IUnknown* NewRecordObject();

// An object of the kind a fault asks for ("form", "email", "view", "host", "query", "record").
IUnknown* NewObjectOfKind(std::u16string_view kind, std::u16string name, std::shared_ptr<Store> store);

}  // namespace refcrm
