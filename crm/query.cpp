#include "crm/query.h"

#include "crm/connect.h"
#include "crm/require_interface.h"
#include "platform/com/bstr.h"
#include "platform/com/hresult.h"
#include "platform/com/variant.h"

namespace {
constexpr char16_t kAccessScope[] = u"VYXLoggedInUser,VYXExternalAccess:0,VYXPublicRecords";
}

ComPtr<ICrmQuery> OpenScopedQuery(ICrmApplication& app) {
  ComPtr<IUnknown> service;
  ThrowIfFailed(app.CreateService(Bstr(kCrmQueryServiceClass).Get(), service.Receive()));
  auto query = RequireInterface<ICrmQuery>(service, u"Abfrage");
  ThrowIfFailed(query->SetSession(Bstr(ReadSessionInfo(app).Session()).Get()));
  ThrowIfFailed(query->SetAccessScope(Variant::FromString(kAccessScope).Get()));
  return query;
}
