// Counts the COM objects the server has handed out and that are still alive, so that a test can tell
// whether its host released everything it acquired: the count goes to the journal as
// {"audit":{"live":N}} when the library is unloaded or the process ends.
#pragma once

#include <string>

namespace refcrm {

void ObjectCreated();
void ObjectDestroyed();
long LiveObjects();

// IClassFactory::LockServer.
void LockServer(bool lock);
// DllCanUnloadNow: nothing alive, no lock.
bool CanUnload();

std::string AuditLine();
// Appends the audit line when a journal is set.
void WriteAudit();

}  // namespace refcrm
