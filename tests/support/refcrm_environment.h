// The reference CRM's settings for a test: a private folder with the server's database and journal, and
// the variables that point the server there. In this process (the server loaded in-process) through
// RefcrmEnvironment; for a program the test starts through RefcrmVariables.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/journal.h"
#include "tests/support/scoped_environment_variable.h"

// REFCRM_DB and REFCRM_JOURNAL pointed into a fresh folder, REFCRM_FAULTS removed; COM_REGISTRY once a
// registry file is named. The variables get their earlier values back, and the folder goes, at the end.
class RefcrmEnvironment {
 public:
  RefcrmEnvironment();
  ~RefcrmEnvironment();
  RefcrmEnvironment(const RefcrmEnvironment&) = delete;
  RefcrmEnvironment& operator=(const RefcrmEnvironment&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path DatabasePath() const { return folder_ / "crm.db"; }
  std::filesystem::path JournalPath() const { return folder_ / "journal.jsonl"; }

  // The server's fault rules (REFCRM_FAULTS); the empty text removes them.
  void SetFaults(const std::string& faults);
  // CoCreateInstance finds its classes in this file from now on.
  void UseComRegistry(const std::filesystem::path& registry);

  // The journal's lines so far, and the same parsed.
  std::vector<std::string> JournalLines() const;
  Journal ReadJournal() const;

 private:
  std::filesystem::path folder_;
  ScopedEnvironmentVariable database_, journal_, faults_;
  std::optional<ScopedEnvironmentVariable> registry_;
};

// The variables for a started program's environment: its database and journal as that program names
// them (a Windows program under Wine has its own paths), and its fault rules when there are any.
std::map<std::string, std::string> RefcrmVariables(const std::string& database, const std::string& journal,
                                                   const std::string& faults = "");
