// The reference server's type library: the CRM's interfaces described for the universal marshaler, so
// that a launcher in another process (refcrm.exe, the local server) reaches them. Its identifier is the
// server's own; refcrm/crm.idl.in is compiled with it and with the interface identifiers of
// crm/crm_interfaces.h, read from the headers when the build is configured.
#pragma once

#include "platform/com/Com.h"

namespace refcrm {

inline constexpr char16_t kTypeLibraryIdText[] = u"{254E53E0-84F2-4497-9739-FB4706D30AF5}";
inline constexpr char16_t kTypeLibraryVersionText[] = u"1.0";
inline constexpr char16_t kTypeLibraryName[] = u"VYX Tarnvik reference CRM interfaces";

}  // namespace refcrm
