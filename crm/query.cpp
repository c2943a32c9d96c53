#include "crm/query.h"

#include "crm/crm_client.h"
#include "platform/com/bstr.h"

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
