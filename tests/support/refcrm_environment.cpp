/*
 * Gives a test its own folder, points the server's variables into it and undoes both at the end.
 * Members are built in declaration order, the folder first, because the database and journal paths
 * derive from it. The destructor deletes the folder before the variable guards restore the earlier
 * values.
 */
#include "tests/support/refcrm_environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/support/files.h"

namespace {

std::filesystem::path MakeFolder() {
  std::string pattern = testing::TempDir() + "refcrm-XXXXXX";
  const char* folder = mkdtemp(pattern.data());
  // ADD_FAILURE does not leave the function, so the caller still gets a path to go on with.
  if (!folder) ADD_FAILURE() << "no temporary folder from " << pattern;
  return folder ? folder : pattern;
}

}  // namespace

RefcrmEnvironment::RefcrmEnvironment()
    : folder_(MakeFolder()),
      database_("REFCRM_DB", DatabasePath().string()),
      journal_("REFCRM_JOURNAL", JournalPath().string()),
      faults_("REFCRM_FAULTS", std::nullopt) {}

RefcrmEnvironment::~RefcrmEnvironment() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void RefcrmEnvironment::SetFaults(const std::string& faults) {
  faults_.Set(faults.empty() ? std::nullopt : std::optional<std::string>(faults));
}

void RefcrmEnvironment::UseComRegistry(const std::filesystem::path& registry) {
  // The guard is created once and then only changed, so it still restores the value from before
  // the first call.
  if (registry_)
    registry_->Set(registry.string());
  else
    registry_.emplace("COM_REGISTRY", registry.string());
}

std::vector<std::string> RefcrmEnvironment::JournalLines() const {
  return ReadLines(JournalPath());
}

Journal RefcrmEnvironment::ReadJournal() const {
  return ::ReadJournal(JournalPath());
}

std::map<std::string, std::string> RefcrmVariables(const std::string& database, const std::string& journal,
                                                   const std::string& faults) {
  std::map<std::string, std::string> variables = {{"REFCRM_DB", database}, {"REFCRM_JOURNAL", journal}};
  if (!faults.empty()) variables["REFCRM_FAULTS"] = faults;
  return variables;
}
