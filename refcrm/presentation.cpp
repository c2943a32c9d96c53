// The components CreateComponent hands out: record forms, the e-mail form and every other presentation
// component (views, lists), plus the host object and the record object NewRecord returns.
#include <memory>
#include <string>

#include "base/text.h"
#include "crm/crm_interfaces.h"
#include "platform/com/variant.h"
#include "refcrm/automation_values.h"
#include "refcrm/calls.h"
#include "refcrm/object_audit.h"
#include "refcrm/objects.h"

namespace refcrm {
namespace {

// The table a component parameter text names: the value line after the marker "|F|=TableName".
std::optional<std::u16string> TableNamed(std::u16string_view parameters) {
  // "|F|=TableName", then "CONTACT" on the next line, yields CONTACT. A later marker overrides an
  // earlier one, and a marker with no text after it yields nothing.
  std::optional<std::u16string> table;
  bool next = false;
  while (!parameters.empty()) {
    const auto end = parameters.find(u"\r\n");
    const std::u16string_view line = parameters.substr(0, end);
    // The last line may lack its break: npos + 2 would wrap round to 1, so that case empties the
    // text instead.
    parameters = end == std::u16string_view::npos ? std::u16string_view() : parameters.substr(end + 2);
    // The line after a marker is taken as the value whatever it holds, even if it looks like a
    // marker itself.
    if (next) {
      table = std::u16string(line);
      next = false;
    } else if (StartsWithIgnoringAsciiCase(line, u"|F|=")) {
      next = EqualsIgnoringAsciiCase(line.substr(4), u"TableName");
    }
  }
  return table;
}

// What forms, the e-mail form and views share. table_ decides where the derived classes write; it
// comes from the form's name at first and can be replaced through SetParameters. Inside each call
// a set `fault` replaces or skips the normal work.
template <typename Interface>
class Presentation : public ComObject<Interface> {
 public:
  Presentation(std::string interfaceName, std::u16string name, std::shared_ptr<Store> store)
      : interface_(std::move(interfaceName)), name_(std::move(name)), store_(std::move(store)) {
    // Without a store or a table for this name, table_ stays empty, and TableColumns throws until
    // SetParameters names one.
    if (store_) table_ = store_->TableOfForm(name_).value_or(u"");
  }

  HRESULT STDMETHODCALLTYPE SetParameters(BSTR parameters) override {
    return RunCall(Call("SetParameters"), {json::Text(parameters)}, TextOf(parameters), [&](const auto& fault) {
      if (fault) return S_OK;
      parameters_ = TextOf(parameters);
      // Parameters that name no table leave the earlier one in force.
      if (auto table = TableNamed(parameters_)) table_ = std::move(*table);
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE Execute(VARIANT_BOOL* result) override {
    return RunCall(Call("Execute"), {}, {}, [&](const auto& fault) {
      // A fault shows only in the result: the call itself still returns S_OK.
      if (result) *result = fault ? VARIANT_FALSE : VARIANT_TRUE;
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE Invoke(BSTR action, VARIANT argument, VARIANT* result) override {
    return RunCall(Call("Invoke"), {json::Text(action), json::Value(argument)}, TextOf(action), [&](const auto& fault) {
      // The result is initialised first, so an action other than bring-to-front, or a fault,
      // leaves it VT_EMPTY with S_OK.
      if (result) VariantInit(result);
      if (!fault && result && EqualsIgnoringAsciiCase(TextOf(action), kCrmBringToFrontAction))
        *result = Variant::FromBool(true).Release();
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE SetContext(VARIANT context) override {
    return RunCall(Call("SetContext"), {json::Value(context)}, {}, [&](const auto& fault) {
      if (fault) return S_OK;
      // The copy goes into a local first, so context_ keeps its earlier value if VariantCopy
      // fails.
      Variant copy;
      if (SUCCEEDED(VariantCopy(copy.Receive(), &context))) context_ = std::move(copy);
      return S_OK;
    });
  }

 protected:
  std::string Call(const char* operation) const { return interface_ + "." + operation; }

  // The values of a name/value list that belong to columns of the form's table; other names are
  // ignored, as the CRM ignores fields it does not know.
  std::vector<std::pair<std::u16string, Cell>> ColumnValues(const VARIANT& names, const VARIANT& values) {
    // Held in a local for the whole loop, because ColumnNamed returns pointers into this vector.
    const auto columns = TableColumns();
    std::vector<std::pair<std::u16string, Cell>> result;
    for (auto& [name, value] : NameValuePairs(names, values)) {
      const std::u16string* column = ColumnNamed(columns, name);
      if (!column) continue;
      Cell cell = CellOf(value.Get());
      // A column named twice keeps its first place and takes the last value: A=1, B=2, a=3 gives
      // A=3, B=2. The comparison uses the table's own spelling, so the caller's case does not
      // matter.
      bool replaced = false;
      for (auto& entry : result)
        if (entry.first == *column) entry.second = cell, replaced = true;
      if (!replaced) result.emplace_back(*column, std::move(cell));
    }
    return result;
  }

  std::vector<std::u16string> TableColumns() {
    // Two different failures: no table is known at all, or the store has no columns for the one
    // named. Callers past this point can rely on a non-empty list.
    if (table_.empty()) throw ServerError(E_UNEXPECTED, u"Das Formular " + name_ + u" kennt seine Tabelle nicht.");
    auto columns = store_->Columns(table_);
    if (columns.empty()) throw ServerError(E_INVALIDARG, u"Die Tabelle \"" + table_ + u"\" ist unbekannt.");
    return columns;
  }

  // A writable column of that name (ignoring ASCII case); the identifier and the owner are the CRM's.
  static const std::u16string* ColumnNamed(const std::vector<std::u16string>& columns, std::u16string_view name) {
    // Null is also the answer for an unknown name, so callers pass over these two in the same way
    // and a client cannot set them.
    if (EqualsIgnoringAsciiCase(name, u"RGUID") || EqualsIgnoringAsciiCase(name, u"OWNERGUID")) return nullptr;
    for (const auto& column : columns)
      if (EqualsIgnoringAsciiCase(column, name)) return &column;
    return nullptr;
  }

  std::string interface_;
  std::u16string name_;
  std::shared_ptr<Store> store_;
  std::u16string table_;
  std::u16string parameters_;
  Variant context_;
};

// ApplyValue writes to the record that the latest NewRecord inserted, not to the one OpenRecord
// found, so NewRecord has to come first.
class Form final : public Presentation<ICrmForm> {
 public:
  Form(std::u16string name, std::shared_ptr<Store> store)
      : Presentation("ICrmForm", std::move(name), std::move(store)) {}

  HRESULT STDMETHODCALLTYPE OpenRecord(VARIANT identifier) override {
    // Worked out before RunCall because the selector is one of its arguments. Bytes 0A FF select
    // as "0x" and their hex digits; a value that is no byte array gives an empty selector and is
    // refused only inside the call, after the fault check.
    const auto bytes = BytesOf(identifier);
    const std::u16string selector = bytes ? u"0x" + HexOf(*bytes) : u"";
    return RunCall(Call("OpenRecord"), {json::Value(identifier)}, selector, [&](const auto& fault) {
      if (fault) return S_OK;
      if (!bytes) throw ServerError(DISP_E_TYPEMISMATCH, u"Der Datensatzschlüssel ist kein Byte-Array.");
      // Called for its checks alone: it throws on a missing or unknown table before the store is
      // asked about the record.
      TableColumns();
      if (!store_->IsVisible(table_, *bytes))
        throw ServerError(E_FAIL,
                          u"Der Datensatz " + selector + u" wurde in der Tabelle " + table_ + u" nicht gefunden.");
      openRecord_ = *bytes;
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE NewRecord(VARIANT names, VARIANT values, IUnknown** record) override {
    return RunCall(Call("NewRecord"), {json::Value(names), json::Value(values)}, {}, [&](const auto& fault) {
      // Cleared before anything can throw, so a failed call leaves no stale pointer with the
      // client.
      if (record) *record = nullptr;
      // Only a Null fault skips the insert. With another fault the row is still written, and just
      // the object handed back differs.
      if (fault && fault->kind == FaultAction::Kind::Null) return S_OK;
      // The whole list is converted before Insert runs, so an error in it writes no row and leaves
      // newRecord_ as it was.
      const auto columnValues = ColumnValues(names, values);
      newRecord_ = store_->Insert(table_, columnValues);
      if (record) *record = fault ? NewObjectOfKind(fault->objectKind, name_, store_) : NewRecordObject();
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE ApplyValue(BSTR name, VARIANT value) override {
    return RunCall(Call("ApplyValue"), {json::Text(name), json::Value(value)}, TextOf(name), [&](const auto& fault) {
      if (fault) return S_OK;
      // Empty until a NewRecord has inserted a row.
      if (newRecord_.empty())
        throw ServerError(E_UNEXPECTED, u"Es gibt keinen neuen Datensatz, dem ein Wert gegeben werden kann.");
      // Must outlive `column`, which points into it.
      const auto columns = TableColumns();
      // Names that are no column (AddLinkEx, for example) are actions the demo CRM only journals.
      if (const std::u16string* column = ColumnNamed(columns, TextOf(name)))
        store_->Update(table_, newRecord_, *column, CellOf(value));
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE Prepare(VARIANT_BOOL prepare) override {
    // Changes no state and succeeds with or without a fault.
    return RunCall(Call("Prepare"), {json::Bool(prepare)}, {}, [&](const auto&) { return S_OK; });
  }

 private:
  Bytes openRecord_;
  Bytes newRecord_;
};

class EMailForm final : public Presentation<ICrmEMailForm> {
 public:
  EMailForm(std::u16string name, std::shared_ptr<Store> store)
      : Presentation("ICrmEMailForm", std::move(name), std::move(store)) {
    // Runs after the base constructor and so replaces whatever table the name led to.
    // SetParameters can still change it later.
    table_ = u"EMAILSTORE";
  }

  HRESULT STDMETHODCALLTYPE NewEMail(VARIANT names, VARIANT values, LONG* result) override {
    return RunCall(Call("NewEMail"), {json::Value(names), json::Value(values)}, {}, [&](const auto& fault) {
      // Stays 0 on a fault or when the insert throws; 1 is set only once the row is in the store.
      if (result) *result = 0;
      if (fault) return S_OK;
      store_->Insert(table_, ColumnValues(names, values));
      if (result) *result = 1;
      return S_OK;
    });
  }
};

// Adds nothing to the shared base: a view takes parameters, context and actions but writes no
// records.
class View final : public Presentation<ICrmView> {
 public:
  View(std::u16string name, std::shared_ptr<Store> store)
      : Presentation("ICrmView", std::move(name), std::move(store)) {}
};

class Host final : public ComObject<ICrmHost> {
 public:
  HRESULT STDMETHODCALLTYPE ContextValue(VARIANT* value) override {
    return RunCall("ICrmHost.ContextValue", {}, {}, [&](const auto& fault) {
      // Checked ahead of the fault, because both outcomes write through the pointer.
      if (!value) return E_POINTER;
      VariantInit(value);
      if (fault) {
        value->vt = VT_NULL;
        return S_OK;
      }
      *value = Variant::FromString(u"CTX-1").Release();
      return S_OK;
    });
  }
};

// Only IUnknown (and ISupportErrorInfo, as every object of the server).
class Record final : public ComObject<> {};

}  // namespace

// The caller owns the one reference the object is created with. The cast picks one interface
// because the object reaches IUnknown through several.
IUnknown* NewComponent(ComponentKind kind, std::u16string name, std::shared_ptr<Store> store) {
  switch (kind) {
    case ComponentKind::Form: return static_cast<ICrmForm*>(new Form(std::move(name), std::move(store)));
    case ComponentKind::EMailForm: return static_cast<ICrmEMailForm*>(new EMailForm(std::move(name), std::move(store)));
    case ComponentKind::View: return static_cast<ICrmView*>(new View(std::move(name), std::move(store)));
    case ComponentKind::None: break;
  }
  return nullptr;
}

IUnknown* NewHost() {
  return static_cast<ICrmHost*>(new Host());
}

IUnknown* NewRecordObject() {
  // With no interface of its own, the record reaches IUnknown through ISupportErrorInfo.
  return static_cast<ISupportErrorInfo*>(new Record());
}

// Kinds are matched exactly, case included: "form" makes a form, "Form" gives null. The name
// matters only to the first three kinds, the store only to those and the query.
IUnknown* NewObjectOfKind(std::u16string_view kind, std::u16string name, std::shared_ptr<Store> store) {
  if (kind == u"form") return NewComponent(ComponentKind::Form, std::move(name), std::move(store));
  if (kind == u"email") return NewComponent(ComponentKind::EMailForm, std::move(name), std::move(store));
  if (kind == u"view") return NewComponent(ComponentKind::View, std::move(name), std::move(store));
  if (kind == u"host") return NewHost();
  if (kind == u"query") return NewQuery(std::move(store));
  if (kind == u"record") return NewRecordObject();
  return nullptr;
}

}  // namespace refcrm
