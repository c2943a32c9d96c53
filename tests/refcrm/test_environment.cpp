/*
 * Points the server's environment variables at a fresh temporary folder and reads back the journal
 * written there. The constructor makes the folder first, since both paths are built from it; the
 * destructor clears the variables and deletes the folder. Calls filters what Journal has just read
 * from the file.
 */
#include "tests/refcrm/test_environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

ServerEnvironment::ServerEnvironment() {
  std::string pattern = testing::TempDir() + "refcrm-XXXXXX";
  folder_ = mkdtemp(pattern.data());
  setenv("REFCRM_DB", DatabasePath().c_str(), 1);
  setenv("REFCRM_JOURNAL", JournalPath().c_str(), 1);
  unsetenv("REFCRM_FAULTS");
}

ServerEnvironment::~ServerEnvironment() {
  unsetenv("REFCRM_DB");
  unsetenv("REFCRM_JOURNAL");
  unsetenv("REFCRM_FAULTS");
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void ServerEnvironment::SetFaults(const std::string& faults) { setenv("REFCRM_FAULTS", faults.c_str(), 1); }

std::vector<std::string> ServerEnvironment::Journal() const {
  std::vector<std::string> lines;
  std::ifstream file(JournalPath());
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> ServerEnvironment::Calls() const {
  std::vector<std::string> calls;
  for (const std::string& line : Journal()) {
    const std::string prefix = "{\"call\":\"";
    if (line.rfind(prefix, 0) != 0) continue;
    // In {"call":"Logon","args":[]} the prefix takes 9 characters and the closing quote is at 14,
    // so 14 - 9 = 5 characters remain.
    calls.push_back(line.substr(prefix.size(), line.find('"', prefix.size()) - prefix.size()));
  }
  return calls;
}
