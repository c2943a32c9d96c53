// The CRM application object: logon, the session, components, services, table properties and the host.
#include <memory>

#include "base/text.h"
#include "crm/crm_interfaces.h"
#include "platform/com/bstr.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"
#include "refcrm/automation_values.h"
#include "refcrm/calls.h"
#include "refcrm/object_audit.h"
#include "refcrm/objects.h"

namespace refcrm {
namespace {

// Each method passes its name, its arguments and a body to RunCall. The body receives a fault
// that, when set, replaces the normal answer; Logon alone ignores it. Out parameters are cleared
// before anything can throw, so a failed call leaves no stale pointer or value with the caller.
// Logon has to come first, as it opens the store that the other methods check for and that
// components and queries are given.
class Application final : public ComObject<ICrmApplication> {
 public:
  HRESULT STDMETHODCALLTYPE GetSessionInfo(BSTR* text, VARIANT* info) override {
    return RunCall("ICrmApplication.GetSessionInfo", {}, {}, [&](const auto& fault) {
      if (!text || !info) return E_POINTER;
      *text = nullptr;
      VariantInit(info);
      // Tested before the logon here, unlike in the other methods: a fault answers S_OK with null
      // text and VT_NULL even without a session.
      if (fault) {
        info->vt = VT_NULL;
        return S_OK;
      }
      RequireLogon();
      // Two elements counted from 0: the user's id as hex text, then the session value, which the
      // text below repeats.
      SafeArray elements = SafeArray::CreateVector(VT_VARIANT, 0, 2);
      elements.PutVariant(0, Variant::FromString(HexOf(kDemoUser)));
      elements.PutVariant(1, Variant::FromString(kSessionValue));
      Bstr session(u"VYX Tarnvik Referenzserver: Anna Demo, Sitzung " + std::u16string(kSessionValue));
      *info = Variant::FromArray(std::move(elements)).Release();
      *text = session.Release();
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE CreateComponent(BSTR name, IUnknown** component) override {
    return RunCall("ICrmApplication.CreateComponent", {json::Text(name)}, TextOf(name), [&](const auto& fault) {
      if (!component) return E_POINTER;
      *component = nullptr;
      RequireLogon();
      if (fault) {
        // A fault of kind As puts an object of another kind in the component's place; any other
        // fault leaves null, still with S_OK.
        if (fault->kind == FaultAction::Kind::As)
          *component = NewObjectOfKind(fault->objectKind, std::u16string(TextOf(name)), store_);
        return S_OK;
      }
      // An unknown component is no error: the CRM answers without an object.
      *component = NewComponent(store_->ComponentKindOf(TextOf(name)), std::u16string(TextOf(name)), store_);
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE CreateService(BSTR classText, IUnknown** service) override {
    return RunCall("ICrmApplication.CreateService", {json::Text(classText)}, TextOf(classText), [&](const auto& fault) {
      if (!service) return E_POINTER;
      *service = nullptr;
      RequireLogon();
      if (fault) {
        if (fault->kind == FaultAction::Kind::As)
          *service = NewObjectOfKind(fault->objectKind, std::u16string(TextOf(classText)), store_);
        return S_OK;
      }
      // Just one service class exists, matched ignoring ASCII case. Unlike an unknown component,
      // any other name is an error.
      if (!EqualsIgnoringAsciiCase(TextOf(classText), kCrmQueryServiceClass))
        throw ServerError(CLASS_E_CLASSNOTAVAILABLE,
                          u"Den Dienst " + std::u16string(TextOf(classText)) + u" gibt es nicht.");
      *service = NewQuery(store_);
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE Logon(VARIANT_BOOL integrated, LONG reserved1, LONG reserved2, LONG reserved3,
                                  LONG reserved4) override {
    return RunCall("ICrmApplication.Logon",
                   {json::Bool(integrated), json::Int(reserved1), json::Int(reserved2), json::Int(reserved3),
                    json::Int(reserved4)},
                   {}, [&](const auto&) {
                     // VARIANT_TRUE is -1, so an `integrated` of 1 is refused as well, as is any
                     // reserved value other than 0.
                     if (integrated != VARIANT_TRUE || reserved1 || reserved2 || reserved3 || reserved4)
                       throw ServerError(E_INVALIDARG, u"Anmeldung nur integriert (true, 0, 0, 0, 0) möglich.");
                     // A repeated Logon keeps the open store, so objects created before and after
                     // it work on the same data.
                     if (!store_) store_ = Store::OpenDefault();
                     return S_OK;
                   });
  }

  HRESULT STDMETHODCALLTYPE GetTableProperty(BSTR table, BSTR property, VARIANT* value) override {
    return RunCall(
        "ICrmApplication.GetTableProperty", {json::Text(table), json::Text(property)}, TextOf(table),
        [&](const auto& fault) {
          if (!value) return E_POINTER;
          VariantInit(value);
          RequireLogon();
          // A fault shows as VT_NULL with S_OK, before the property or table name is looked at.
          if (fault) {
            value->vt = VT_NULL;
            return S_OK;
          }
          // The property is checked before the table, so when both are wrong the error names the
          // property.
          if (!EqualsIgnoringAsciiCase(TextOf(property), kCrmFormNameProperty))
            throw ServerError(E_INVALIDARG,
                              u"Die Tabelleneigenschaft \"" + std::u16string(TextOf(property)) + u"\" gibt es nicht.");
          // No form name means that the store doesn't know the table, which is reported as an
          // invalid argument.
          const auto form = store_->FormNameOf(TextOf(table));
          if (!form)
            throw ServerError(E_INVALIDARG, u"Die Tabelle \"" + std::u16string(TextOf(table)) + u"\" ist unbekannt.");
          *value = VariantOf(*form).Release();
          return S_OK;
        });
  }

  HRESULT STDMETHODCALLTYPE GetHost(IUnknown** host) override {
    return RunCall("ICrmApplication.GetHost", {}, {}, [&](const auto& fault) {
      if (!host) return E_POINTER;
      *host = nullptr;
      RequireLogon();
      if (fault) {
        // The host has no name to pass on, so the substitute object gets an empty one.
        if (fault->kind == FaultAction::Kind::As) *host = NewObjectOfKind(fault->objectKind, u"", store_);
        return S_OK;
      }
      *host = NewHost();
      return S_OK;
    });
  }

 private:
  // Throws instead of returning a code, so a body stops here before it touches a null store_.
  void RequireLogon() const {
    if (!store_) throw ServerError(E_ACCESSDENIED, u"Nicht angemeldet: Logon fehlt.");
  }

  // Null until Logon succeeds, so it doubles as the logged-on flag; nothing in this class resets
  // it.
  std::shared_ptr<Store> store_;
};

}  // namespace

IUnknown* NewApplication() {
  return static_cast<ICrmApplication*>(new Application());
}

}  // namespace refcrm
