// The server's settings come from its host process's environment (REFCRM_DB, REFCRM_JOURNAL,
// REFCRM_FAULTS), read at each use so that a test may change them between calls.
#pragma once

#include <optional>
#include <string>

namespace refcrm {

// The variable's value; empty when it is not set.
std::optional<std::u16string> ReadEnvironment(const char16_t* name);

}  // namespace refcrm
