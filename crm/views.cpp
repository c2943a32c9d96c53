/*
 * Opens CRM components along two paths that meet in ShowAndRaise. OpenViewByGuid reads a component
 * name and parameter text from a stored row and consults the gate before creating anything.
 * OpenComponent instead converts a name=value text into marker lines and gives the component the
 * host's context; OpenRecordList is that path with a fixed component.
 */
#include "crm/views.h"

#include "crm/crm_call.h"
#include "crm/query.h"
#include "crm/require_object.h"
#include "crm/statements.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "values/variant_text.h"

namespace {

// The order matters: parameters go in before Execute, and the window is raised only after it. A
// context, where one is used, must already be set.
void ShowAndRaise(ICrmView& component, std::u16string_view parameters) {
  CallCrm(u"ICrmView.SetParameters", [&] { return component.SetParameters(Bstr(parameters).Get()); });
  VARIANT_BOOL executed = VARIANT_FALSE;
  CallCrm(u"ICrmView.Execute", [&] { return component.Execute(&executed); });
  BringToFront(component);
}

// Shared by both BringToFront overloads; callName keeps the interface the caller used in the name
// given to CallCrm.
void Raise(const char16_t* callName, ICrmPresentationService& component) {
  Variant result;
  CallCrm(callName,
          [&] { return component.Invoke(Bstr(kCrmBringToFrontAction).Get(), Variant().Get(), result.Receive()); });
}

// Reads from the row the query stands on, so MoveToRecord has to come first.
std::u16string ReadText(ICrmQuery& query, std::u16string_view column) {
  Variant value;
  CallCrm(u"ICrmQuery.FieldValue", [&] { return query.FieldValue(Bstr(column).Get(), value.Receive()); });
  return VariantToText(value);
}

// The name serves twice: as the component to create and as the label in the error when none comes
// back.
ComPtr<ICrmView> CreateView(ICrmApplication& app, std::u16string_view name) {
  return RequireObject(CreateComponent(app, name), name).QueryOrThrow<ICrmView>();
}

}  // namespace

ComPtr<IUnknown> CreateComponent(ICrmApplication& app, std::u16string_view name) {
  ComPtr<IUnknown> component;
  CallCrm(u"ICrmApplication.CreateComponent",
          [&] { return app.CreateComponent(Bstr(name).Get(), component.Receive()); });
  return component;
}

void BringToFront(ICrmForm& form) {
  Raise(u"ICrmForm.Invoke", form);
}

void BringToFront(ICrmView& view) {
  Raise(u"ICrmView.Invoke", view);
}

ViewOpening OpenViewByGuid(std::u16string_view viewId, ICrmApplication& app, const StoredViewGate& admit) {
  // A malformed identifier gets the same answer as an unknown one, but without creating a query
  // object.
  if (!IsViewIdentifier(viewId)) return ViewOpening::kNotFound;
  ComPtr<ICrmQuery> query = OpenScopedQuery(app);
  Variant opened;
  CallCrm(u"ICrmQuery.Open",
          [&] { return query->Open(Bstr(StoredViewStatement(viewId)).Get(), VARIANT_TRUE, opened.Receive()); });
  VARIANT_BOOL eof = VARIANT_FALSE;
  CallCrm(u"ICrmQuery.IsEof", [&] { return query->IsEof(&eof); });
  if (eof) return ViewOpening::kNotFound;
  CallCrm(u"ICrmQuery.MoveToRecord", [&] { return query->MoveToRecord(1); });
  // Each column is read and taken as text in turn: a null service stops before the parameters are read.
  const std::u16string serviceName = ReadText(*query.Get(), u"VIEWSERVICE");
  const std::u16string parameterText = ReadText(*query.Get(), u"PARAMETERS");

  // Calling an empty std::function throws, so admit is tested first; without a gate every stored
  // view is admitted.
  if (admit && !admit(serviceName, parameterText)) return ViewOpening::kRefused;

  // A stored view gets its parameter text verbatim and no context.
  ComPtr<ICrmView> view = CreateView(app, serviceName);
  ShowAndRaise(*view.Get(), parameterText);
  return ViewOpening::kOpened;
}

void OpenComponent(std::u16string_view name, std::u16string_view parameterText, ICrmApplication& app) {
  ComPtr<ICrmView> component = CreateView(app, name);
  // A line break in an item throws here, when the component exists but has received neither
  // context nor parameters.
  const std::u16string text = ComponentParameterText(parameterText);

  ComPtr<IUnknown> hostObject;
  CallCrm(u"ICrmApplication.GetHost", [&] { return app.GetHost(hostObject.Receive()); });
  auto host = RequireObject(hostObject, u"Host").QueryOrThrow<ICrmHost>();
  Variant context;
  CallCrm(u"ICrmHost.ContextValue", [&] { return host->ContextValue(context.Receive()); });
  // The context must be in place before ShowAndRaise, which runs the component.
  CallCrm(u"ICrmView.SetContext", [&] { return component->SetContext(context.Get()); });

  ShowAndRaise(*component.Get(), text);
}

void OpenRecordList(std::u16string_view table, std::u16string_view filter, ICrmApplication& app) {
  // Table ADDRESS with filter X gives "TableName=ADDRESS&WHERESTR=X", which OpenComponent then
  // parses and rewrites as marker lines.
  OpenComponent(kCrmRecordListComponent, RecordListParameterText(table, filter), app);
}
