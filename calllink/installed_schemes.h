// The schemes this machine starts the launcher for, as the installation registered them: build takes
// the first as its default, explain warns of a link of another scheme.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calllink/scheme_registration.h"

namespace calllink {

// The scheme each installation remembered (Tarnvik.Launcher's "Scheme", which the MSI writes), the
// user's hive before the machine's, then those "calllink register" remembered (kRegisteredSchemesKey)
// while their keys are still the launcher's, then the default scheme where its key is the launcher's.
// Each once, valid ones only; empty where there is no registry.
std::vector<std::u16string> RegisteredSchemes(ClassesStore& user, ClassesStore& machine,
                                              std::u16string_view launcherPath);

// The scheme an installation remembered in this hive (the package writes it beside the scheme's key,
// into the same classes); none when there is none.
std::optional<std::u16string> RememberedScheme(ClassesStore& store);

// RegisteredSchemes of this machine, for the launcher beside calllink.
std::vector<std::u16string> RegisteredSchemesHere();

// The first registered scheme, or the default scheme when none is.
std::u16string InstalledScheme(const std::vector<std::u16string>& registered);

}  // namespace calllink
