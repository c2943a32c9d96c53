/*
 * Throws the ECrmError that names the object the CRM did not deliver.
 */
#include "crm/require_interface.h"

#include "base/error.h"
#include "base/format.h"

void ThrowMissingObject(std::u16string_view what) {
  throw ECrmError(FormatMessageWith(u"Die CRM-Anwendung hat kein Objekt geliefert: %s", what));
}
