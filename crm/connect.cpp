/*
 * Activates the CRM's COM object, logs on and reads the session answer, with each CRM call made
 * through the wrapper that retries a busy CRM.
 */
#include "crm/connect.h"

#include "base/error.h"
#include "crm/crm_call.h"
#include "crm/require_object.h"
#include "platform/com/bstr.h"
#include "platform/com/hresult.h"
#include "platform/com/safe_array.h"
#include "values/variant_text.h"

ComPtr<ICrmApplication> ConnectCrm() {
  ComPtr<IUnknown> object;
  // The code is returned here, not thrown as CallCrm would, so that the error below can name the
  // class ID.
  const HRESULT hr = CallCrmForResult(u"CoCreateInstance", [&] {
    return CoCreateInstance(kCrmApplicationClsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, kIidOf<IUnknown>,
                            object.ReceiveVoid());
  });
  if (FAILED(hr)) throw EOleSysError(SystemErrorMessage(hr) + u", ClassID: " + kCrmApplicationClsidText, hr);
  auto app = RequireObject(object, u"CRM-Anwendung").QueryOrThrow<ICrmApplication>();
  CallCrm(u"ICrmApplication.Logon", [&] { return app->Logon(VARIANT_TRUE, 0, 0, 0, 0); });
  return app;
}

SessionInfo ReadSessionInfo(ICrmApplication& app) {
  Bstr text;
  Variant info;
  // The call fills a text as well; it is dropped, and only the variant is kept.
  CallCrm(u"ICrmApplication.GetSessionInfo", [&] { return app.GetSessionInfo(text.Receive(), info.Receive()); });
  return SessionInfo(std::move(info));
}

std::u16string SessionInfo::Element(LONG index) const {
  SAFEARRAY* array = info_.Array();
  const SafeArrayView view(array);
  // A negative index is ruled out before the cast to ULONG; with one element, index 1 fails
  // because 1 <= 1.
  if (!view || view.ElementType() != VT_VARIANT || index < 0 || view.Count() <= static_cast<ULONG>(index))
    throw EVariantError(u"Die Sitzungsinformation der CRM-Anwendung ist unvollständig.");
  return VariantToText(view.GetVariant(view.Indices()[static_cast<ULONG>(index)]));
}
