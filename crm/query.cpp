/*
 * Creates the CRM's query object and prepares it before handing it out: the session is bound
 * first, then the access scope, and a failure in either throws instead of returning the query.
 */
#include "crm/query.h"

#include "crm/connect.h"
#include "crm/require_object.h"
#include "platform/com/bstr.h"
#include "platform/com/hresult.h"
#include "platform/com/variant.h"

ComPtr<ICrmQuery> OpenScopedQuery(ICrmApplication& app) {
  ComPtr<IUnknown> service;
  ThrowIfFailed(app.CreateService(Bstr(kCrmQueryServiceClass).Get(), service.Receive()));
  auto query = RequireObject(service, u"Abfrage").QueryOrThrow<ICrmQuery>();
  ThrowIfFailed(query->SetSession(Bstr(ReadSessionInfo(app).Session()).Get()));
  ThrowIfFailed(query->SetAccessScope(Variant::FromString(kCrmAccessScope).Get()));
  return query;
}
