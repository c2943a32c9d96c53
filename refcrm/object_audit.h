// Counts the COM objects the server has handed out and that are still alive, so that a test can tell
// whether its host released everything it acquired: the count goes to the journal as
// {"audit":{"live":N}} when the library is unloaded or the process ends.
#pragma once

#include <string>

#include "platform/com/com_object.h"

namespace refcrm {

void ObjectCreated();
void ObjectDestroyed();
long LiveObjects();

// IClassFactory::LockServer.
void LockServer(bool lock);
// DllCanUnloadNow: nothing alive, no lock.
bool CanUnload();

// The counter every object of the server is made with, so that the audit and DllCanUnloadNow see it.
struct ObjectAudit {
  static void Created() { ObjectCreated(); }
  static void Destroyed() { ObjectDestroyed(); }
};
template <typename... Interfaces>
using ComObject = CountedComObject<ObjectAudit, Interfaces...>;

std::string AuditLine();
// Appends the audit line when a journal is set.
void WriteAudit();

}  // namespace refcrm
