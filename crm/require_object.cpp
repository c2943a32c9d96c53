/*
 * Passes a non-null object through by reference and throws ECrmError for a null one.
 */
#include "crm/require_object.h"

#include "base/error.h"
#include "base/format.h"

const ComPtr<IUnknown>& RequireObject(const ComPtr<IUnknown>& object, std::u16string_view what) {
  if (object) return object;
  throw ECrmError(FormatMessageWith(u"Die CRM-Anwendung hat kein Objekt geliefert: %s", what));
}
