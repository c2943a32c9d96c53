#include "base/error.h"
#include "base/format.h"
#include "crm/crm_client.h"
#include "platform/com/bstr.h"
#include "platform/com/safe_array.h"

ComPtr<ICrmApplication> ConnectCrm() {
  ComPtr<IUnknown> object;
  HRESULT hr = CoCreateInstance(kCrmApplicationClsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                kIidOf<IUnknown>, object.ReceiveVoid());
  if (FAILED(hr))
    throw EOleSysError(SystemErrorMessage(hr) + u", ClassID: " + kCrmApplicationClsidText, hr);
  auto app = RequireInterface<ICrmApplication>(object, u"CRM-Anwendung");
  ThrowIfFailed(app->Logon(VARIANT_TRUE, 0, 0, 0, 0));
  return app;
}

SessionInfo ReadSessionInfo(ICrmApplication& app) {
  Bstr text;
  Variant info;
  ThrowIfFailed(app.GetSessionInfo(text.Receive(), info.Receive()));
  SAFEARRAY* array = info.Array();
  if (!array || safe_array::ElementType(array) != VT_VARIANT ||
      safe_array::UpperBound(array) - safe_array::LowerBound(array) < 1)
    throw EVariantError(u"Die Sitzungsinformation der CRM-Anwendung ist unvollständig.");
  LONG first = safe_array::LowerBound(array);
  return {VariantToText(safe_array::GetVariant(array, first)), VariantToText(safe_array::GetVariant(array, first + 1))};
}

void ThrowMissingObject(std::u16string_view what) {
  throw ECrmError(FormatMessageWith(u"Die CRM-Anwendung hat kein Objekt geliefert: %s", what));
}
