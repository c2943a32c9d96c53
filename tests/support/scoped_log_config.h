// The logger configured from an INI file with the given text while the object lives; afterwards from an
// INI with "[Logging]" alone (errors only, to the debugger output), so no later test logs into a file
// of this one. Header-only: for tests that link the logger.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "base/text.h"
#include "logging/logger.h"

class ScopedLogConfig {
 public:
  ScopedLogConfig(std::filesystem::path ini, const std::string& text) : ini_(std::move(ini)) { Load(text); }
  ~ScopedLogConfig() { Load("[Logging]\n"); }
  ScopedLogConfig(const ScopedLogConfig&) = delete;
  ScopedLogConfig& operator=(const ScopedLogConfig&) = delete;

 private:
  void Load(const std::string& text) {
    std::ofstream(ini_, std::ios::trunc) << text;
    LoadLogConfig(Utf8ToUtf16(ini_.string()));
  }

  std::filesystem::path ini_;
};
