/*
 * Remembers a variable's earlier value, or that it was unset, and restores that state at
 * destruction however often Set ran in between.
 */
#include "tests/support/scoped_environment_variable.h"

#include <stdlib.h>

ScopedEnvironmentVariable::ScopedEnvironmentVariable(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  // Copied before Set, because setenv may invalidate getenv's pointer.
  if (const char* previous = getenv(name_.c_str())) previous_ = previous;
  Set(value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
  Set(previous_);
}

void ScopedEnvironmentVariable::Set(const std::optional<std::string>& value) {
  if (value)
    setenv(name_.c_str(), value->c_str(), 1);
  else
    unsetenv(name_.c_str());
}
