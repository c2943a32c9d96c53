// What a link writer most likely did not mean, each with its fix: the pitfalls of the decoding rules
// (a single-encoded "&", a "%" the second decoding eats, "+"), misspelt type words, locale-dependent
// numbers, values the launcher overwrites or drops, ignored segments, a one-letter scheme.
#pragma once

#include <vector>

#include "calllink/explanation.h"

namespace calllink {

// Looks at an explanation whose route, command parts and calls are filled in.
std::vector<Warning> FindWarnings(const Explanation& explanation);

}  // namespace calllink
