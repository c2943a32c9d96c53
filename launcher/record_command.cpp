/*
 * Carries out one record link: connects to the CRM, creates the form that belongs to the table,
 * tells it the table, and only then looks at the command word. An unknown word therefore still
 * creates and prepares the form before the invalid-link box appears. Errors thrown on the way are
 * not caught here; they reach ProcessCallLink, which logs and answers them.
 */
#include "launcher/record_command.h"

#include "base/error.h"
#include "base/text.h"
#include "crm/connect.h"
#include "crm/crm_call.h"
#include "crm/record_lookup.h"
#include "crm/require_object.h"
#include "crm/statements.h"
#include "crm/views.h"
#include "launcher/command_texts.h"
#include "launcher/messages.h"
#include "launcher/new_record.h"
#include "launcher/nul_checks.h"
#include "launcher/policy_in_force.h"
#include "platform/com/bstr.h"
#include "platform/com/safe_array.h"
#include "platform/message_box.h"
#include "values/typed_values.h"
#include "values/variant_text.h"

namespace {

// The form that belongs to a table: the e-mail form for EMAILSTORE, else the table's record form. At
// most one of the two is set; neither when the CRM returned no component.
struct TableForm {
  ComPtr<ICrmForm> form;
  ComPtr<ICrmEMailForm> mailForm;

  // Null when neither form is set. SetParameters dereferences the result unchecked, so
  // RunRecordCommand tests it once before anything else uses the target.
  ICrmPresentationService* Present() const {
    if (form) return form.Get();
    return mailForm.Get();
  }
  // Hands the presented component its parameter text.
  void SetParameters(std::u16string_view text) const {
    CallCrm(form ? u"ICrmForm.SetParameters" : u"ICrmEMailForm.SetParameters",
            [&] { return Present()->SetParameters(Bstr(text).Get()); });
  }
};

TableForm ObtainForm(ICrmApplication& app, std::u16string_view table) {
  TableForm result;
  // An object that lacks the requested interface is an error; no object at all leaves the form absent.
  if (EqualsIgnoringAsciiCase(table, u"EMAILSTORE")) {
    result.mailForm = CreateComponent(app, kCrmEMailFormComponent).QueryIfSet<ICrmEMailForm>();
    return result;
  }
  Variant formName;
  CallCrm(u"ICrmApplication.GetTableProperty", [&] {
    return app.GetTableProperty(Bstr(table).Get(), Bstr(kCrmFormNameProperty).Get(), formName.Receive());
  });
  // The component to create is named by the CRM's own table property, not by the link's table
  // text.
  std::u16string name = VariantToText(formName);
  result.form = CreateComponent(app, name).QueryIfSet<ICrmForm>();
  return result;
}

void HandOverTable(const TableForm& target, std::u16string_view table) {
  target.SetParameters(TableParameterText(table));
  // Only the record form has this step, and it comes after the table is known to the form.
  if (target.form) CallCrm(u"ICrmForm.Prepare", [&] { return target.form->Prepare(VARIANT_TRUE); });
}

// A text that is an identifier opens its record directly, without a search. Any other text is
// looked up: no match gives the not-found box, one match opens in the form, and several, say
// three, go to a record list.
void EditRecord(ICrmApplication& app, ICrmForm& form, std::u16string_view table, std::u16string_view parameterText) {
  RequireNoNulInEditText(parameterText);
  if (IsIdentifierText(parameterText)) {
    const Variant identifier = HexGuidToVariant(parameterText);
    CallCrm(u"ICrmForm.OpenRecord", [&] { return form.OpenRecord(identifier.Get()); });
    return;
  }
  RecordLookup lookup = LookupUniqueRecord(table, parameterText, app);
  if (!lookup.found) {
    platform::ShowErrorBox(kRecordNotFoundMessage);
  } else if (lookup.count == 1) {
    CallCrm(u"ICrmForm.OpenRecord", [&] { return form.OpenRecord(lookup.guid.Get()); });
    BringToFront(form);
  } else if (std::optional<PolicyRefusal> refusal =
                 CheckComponentPolicy(PolicyInForce(), kCrmRecordListComponent,
                                      ComponentParameterText(RecordListParameterText(table, parameterText)))) {
    ReportPolicyRefusal(*refusal);
  } else {
    OpenRecordList(table, parameterText, app);
  }
}

void NewRecord(const TableForm& target, std::u16string_view table, std::u16string_view parameterText) {
  NewRecordContent content = BuildNewRecordContent(table, parameterText);
  // The second SetParameters call on this form: HandOverTable has already passed the bare table
  // text.
  target.SetParameters(content.parameters);

  // Both refer into content, which has to stay alive until the CRM calls below are done.
  const Variant& names = content.fields.Names();
  const Variant& values = content.fields.Values();
  if (target.form) {
    ComPtr<IUnknown> record;
    CallCrm(u"ICrmForm.NewRecord", [&] { return target.form->NewRecord(names.Get(), values.Get(), record.Receive()); });
    BringToFront(*target.form);
  } else {
    LONG created = 0;
    CallCrm(u"ICrmEMailForm.NewEMail", [&] { return target.mailForm->NewEMail(names.Get(), values.Get(), &created); });
  }

  // Values the form takes only once the record exists; the e-mail form has no use for them.
  if (!target.form) return;
  const FieldArrays& deferred = content.deferred;
  // Names and values pair up by index, one call for each field. An error partway leaves the new
  // record open with the earlier values already applied.
  for (std::size_t i = 0; i < deferred.Count(); ++i)
    CallCrm(u"ICrmForm.ApplyValue",
            [&] { return target.form->ApplyValue(Bstr(deferred.NameAt(i)).Get(), deferred.ValueAt(i).Get()); });
}

}  // namespace

void RunRecordCommand(const CallLink& link) {
  const std::u16string_view table = link.table;
  ComPtr<ICrmApplication> app = ConnectCrm();
  TableForm target = ObtainForm(*app, table);
  if (!target.Present()) {
    platform::ShowErrorBox(kConnectFailedMessage);
    return;
  }
  HandOverTable(target, table);

  // Commands that were carried out return from their case; a break leads to the invalid-link box
  // below the switch.
  switch (link.command) {
    case LinkCommand::kEdit:
      // The e-mail form opens no existing record.
      if (!target.form) break;
      EditRecord(*app, *target.form, table, link.parameterText);
      return;
    case LinkCommand::kNew: NewRecord(target, table, link.parameterText); return;
    // View takes the table text as the component to open; the form prepared above is not used for
    // it.
    case LinkCommand::kView: OpenComponent(table, link.parameterText, *app); return;
    case LinkCommand::kUnknown:
    // ProcessCallLink routes these two to other commands, so here they count as invalid.
    case LinkCommand::kNavigator:
    case LinkCommand::kList: break;
  }
  platform::ShowErrorBox(kInvalidLinkMessage);
}
