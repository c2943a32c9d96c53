// The CRM application's automation contract: its class, its interfaces in declaration order, and the
// identifiers that go with them. This header is the one place that knows them; the reference CRM server
// implements exactly these declarations.
#pragma once

#include "platform/com/Com.h"

// The CRM application object.
inline constexpr GUID kCrmApplicationClsid = GuidFromString("{7D3C2A10-4E55-4B1F-9A62-1C0D5E8F3B01}");
inline constexpr char16_t kCrmApplicationClsidText[] = u"{7D3C2A10-4E55-4B1F-9A62-1C0D5E8F3B01}";
// CreateService's class text for the query object.
inline constexpr char16_t kCrmQueryServiceClass[] = u"{2B9E4F60-8C31-4D7A-B5E2-6A1F0C3D9E42}";
// The scope text SetAccessScope takes: a query limited to what the logged-on user may see.
inline constexpr char16_t kCrmAccessScope[] = u"VYXLoggedInUser,VYXExternalAccess:0,VYXPublicRecords";
// Components, properties and actions the launcher names.
inline constexpr char16_t kCrmEMailFormComponent[] = u"pKvoxEMailForm.KvoxEMailForm";
inline constexpr char16_t kCrmRecordListComponent[] = u"pQXRoxList.QXRoxList";
inline constexpr char16_t kCrmFormNameProperty[] = u"AxForm";
inline constexpr char16_t kCrmBringToFrontAction[] = u"BringToFront";

struct ICrmApplication : IUnknown {
  // text: a session text (unused by the launcher); info: array, element 0 the user's identifier in hex
  // digits, element 1 the session value.
  virtual HRESULT STDMETHODCALLTYPE GetSessionInfo(BSTR* text, VARIANT* info) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateComponent(BSTR name, IUnknown** component) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateService(BSTR classText, IUnknown** service) = 0;
  virtual HRESULT STDMETHODCALLTYPE Logon(VARIANT_BOOL integrated, LONG reserved1, LONG reserved2, LONG reserved3,
                                          LONG reserved4) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTableProperty(BSTR table, BSTR property, VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHost(IUnknown** host) = 0;

 protected:
  ~ICrmApplication() = default;
};

struct ICrmQuery : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetSession(BSTR session) = 0;
  virtual HRESULT STDMETHODCALLTYPE Open(BSTR sql, VARIANT_BOOL readOnly, VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE FieldValue(BSTR column, VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveToRecord(LONG record) = 0;
  virtual HRESULT STDMETHODCALLTYPE RecordCount(LONG* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsEof(VARIANT_BOOL* eof) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetAccessScope(VARIANT scope) = 0;

 protected:
  ~ICrmQuery() = default;
};

struct ICrmPresentationService : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetParameters(BSTR parameters) = 0;
  virtual HRESULT STDMETHODCALLTYPE Execute(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE Invoke(BSTR action, VARIANT argument, VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetContext(VARIANT context) = 0;

 protected:
  ~ICrmPresentationService() = default;
};

struct ICrmEMailForm : ICrmPresentationService {
  virtual HRESULT STDMETHODCALLTYPE NewEMail(VARIANT names, VARIANT values, LONG* result) = 0;

 protected:
  ~ICrmEMailForm() = default;
};

struct ICrmForm : ICrmPresentationService {
  virtual HRESULT STDMETHODCALLTYPE OpenRecord(VARIANT identifier) = 0;
  virtual HRESULT STDMETHODCALLTYPE NewRecord(VARIANT names, VARIANT values, IUnknown** record) = 0;
  virtual HRESULT STDMETHODCALLTYPE ApplyValue(BSTR name, VARIANT value) = 0;
  virtual HRESULT STDMETHODCALLTYPE Prepare(VARIANT_BOOL prepare) = 0;

 protected:
  ~ICrmForm() = default;
};

struct ICrmView : ICrmPresentationService {
 protected:
  ~ICrmView() = default;
};

struct ICrmHost : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE ContextValue(VARIANT* value) = 0;

 protected:
  ~ICrmHost() = default;
};

template <>
inline constexpr GUID kIidOf<ICrmApplication> = GuidFromString("{7D3C2A11-4E55-4B1F-9A62-1C0D5E8F3B01}");
template <>
inline constexpr GUID kIidOf<ICrmQuery> = GuidFromString("{2B9E4F61-8C31-4D7A-B5E2-6A1F0C3D9E42}");
template <>
inline constexpr GUID kIidOf<ICrmEMailForm> = GuidFromString("{5C81D0A3-3F6E-4A9B-8D14-7E2B9C0F6A53}");
template <>
inline constexpr GUID kIidOf<ICrmForm> = GuidFromString("{5C81D0A2-3F6E-4A9B-8D14-7E2B9C0F6A53}");
template <>
inline constexpr GUID kIidOf<ICrmView> = GuidFromString("{5C81D0A4-3F6E-4A9B-8D14-7E2B9C0F6A53}");
template <>
inline constexpr GUID kIidOf<ICrmHost> = GuidFromString("{5C81D0A5-3F6E-4A9B-8D14-7E2B9C0F6A53}");
// ICrmPresentationService has no identifier of its own: it is only ever reached as a base.
