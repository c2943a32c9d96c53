#include "crm/query.h"

#include "crm/crm_client.h"
#include "platform/com/bstr.h"

ComPtr<ICrmQuery> OpenScopedQuery(ICrmApplication& app) {
  ComPtr<IUnknown> service;
  ThrowIfFailed(app.CreateService(Bstr(kCrmQueryServiceClass).Get(), service.Receive()));
  auto query = RequireObject(service, u"Abfrage").QueryOrThrow<ICrmQuery>();
  ThrowIfFailed(query->SetSession(Bstr(ReadSessionInfo(app).Session()).Get()));
  ThrowIfFailed(query->SetAccessScope(Variant::FromString(kCrmAccessScope).Get()));
  return query;
}
