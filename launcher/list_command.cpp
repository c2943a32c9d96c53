/*
 * Refuses a condition holding a NUL before the CRM is connected, then opens the table's record
 * list.
 */
#include "launcher/list_command.h"

#include "crm/connect.h"
#include "crm/views.h"
#include "launcher/nul_checks.h"

void RunListCommand(const CallLink& link) {
  RequireNoNulInCondition(link.parameterText);
  ComPtr<ICrmApplication> app = ConnectCrm();
  OpenRecordList(link.table, link.parameterText, *app);
}
