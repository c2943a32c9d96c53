/*
 * Creates the CRM's query object and hands it out only after the session and then the access scope
 * have been set on it.
 */
#include "crm/query.h"

#include "crm/connect.h"
#include "crm/crm_call.h"
#include "crm/require_object.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"

ComPtr<ICrmQuery> OpenScopedQuery(ICrmApplication& app) {
  ComPtr<IUnknown> service;
  CallCrm(u"ICrmApplication.CreateService",
          [&] { return app.CreateService(Bstr(kCrmQueryServiceClass).Get(), service.Receive()); });
  // CreateService yields a plain IUnknown, so it is checked for null before ICrmQuery is asked of
  // it.
  auto query = RequireObject(service, u"Abfrage").QueryOrThrow<ICrmQuery>();
  const std::u16string session = ReadSessionInfo(app).Session();
  CallCrm(u"ICrmQuery.SetSession", [&] { return query->SetSession(Bstr(session).Get()); });
  CallCrm(u"ICrmQuery.SetAccessScope",
          [&] { return query->SetAccessScope(Variant::FromString(kCrmAccessScope).Get()); });
  return query;
}
