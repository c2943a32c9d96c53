// Connecting to the CRM and reading the session it opened.
#pragma once

#include <string>
#include <utility>

#include "crm/crm_interfaces.h"
#include "platform/com/com_ptr.h"
#include "platform/com/variant.h"

// Creates the CRM application object and logs on.
ComPtr<ICrmApplication> ConnectCrm();

// The session information the CRM returned. Elements are read as texts only when asked for, so an
// answer the caller does not use cannot fail it.
class SessionInfo {
 public:
  explicit SessionInfo(Variant info) : info_(std::move(info)) {}
  // Element 0: the user's identifier as hexadecimal digits.
  std::u16string UserId() const { return Element(0); }
  // Element 1: the session value a query is bound to.
  std::u16string Session() const { return Element(1); }

 private:
  std::u16string Element(LONG index) const;
  Variant info_;
};
SessionInfo ReadSessionInfo(ICrmApplication& app);
