/*
 * Runs one read-only statement through a scoped query and reduces its outcome to no row, one row
 * with its RGUID, or a bare count. The statement is built first, so a bad table name throws before
 * the CRM is called at all.
 */
#include "crm/record_lookup.h"

#include "base/format.h"
#include "crm/crm_call.h"
#include "crm/query.h"
#include "crm/statements.h"
#include "logging/logger.h"
#include "platform/com/bstr.h"

RecordLookup LookupUniqueRecord(std::u16string_view table, std::u16string_view condition, ICrmApplication& app) {
  RecordLookup lookup;
  const std::u16string statement = RecordLookupStatement(table, condition);
  ComPtr<ICrmQuery> query = OpenScopedQuery(app);
  Variant opened;
  CallCrm(u"ICrmQuery.Open", [&] { return query->Open(Bstr(statement).Get(), VARIANT_TRUE, opened.Receive()); });

  VARIANT_BOOL eof = VARIANT_FALSE;
  CallCrm(u"ICrmQuery.IsEof", [&] { return query->IsEof(&eof); });
  if (eof) {
    LogError(FormatMessageWith(u"Der Datensatz mit dem Filter \"%s\" konnte nicht selektiert werden.", condition));
    return lookup;
  }
  CallCrm(u"ICrmQuery.RecordCount", [&] { return query->RecordCount(&lookup.count); });
  // Three matching rows give found = true, count = 3 and an empty guid, so callers must test count
  // too.
  if (lookup.count == 1) {
    CallCrm(u"ICrmQuery.MoveToRecord", [&] { return query->MoveToRecord(1); });
    CallCrm(u"ICrmQuery.FieldValue", [&] { return query->FieldValue(Bstr(u"RGUID").Get(), lookup.guid.Receive()); });
  }
  lookup.found = true;
  return lookup;
}
