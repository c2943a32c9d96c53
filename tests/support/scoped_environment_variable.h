// Sets (or removes) one variable of this process's environment and puts back what was there before when
// it goes out of scope.
#pragma once

#include <optional>
#include <string>

class ScopedEnvironmentVariable {
 public:
  // nullopt: the variable is removed for the scope.
  ScopedEnvironmentVariable(std::string name, const std::optional<std::string>& value);
  ~ScopedEnvironmentVariable();
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

  void Set(const std::optional<std::string>& value);

 private:
  std::string name_;
  std::optional<std::string> previous_;
};
