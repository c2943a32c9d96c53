// A private folder per test with the server's environment pointed into it: REFCRM_DB, REFCRM_JOURNAL,
// REFCRM_FAULTS (empty unless set), restored when the test ends.
#pragma once

#include <string>
#include <vector>

class ServerEnvironment {
 public:
  ServerEnvironment();
  ~ServerEnvironment();
  ServerEnvironment(const ServerEnvironment&) = delete;
  ServerEnvironment& operator=(const ServerEnvironment&) = delete;

  const std::string& Folder() const { return folder_; }
  std::string DatabasePath() const { return folder_ + "/crm.db"; }
  std::string JournalPath() const { return folder_ + "/journal.jsonl"; }
  void SetFaults(const std::string& faults);

  // The journal's lines so far.
  std::vector<std::string> Journal() const;
  // The journal lines of calls, reduced to their "call" names.
  std::vector<std::string> Calls() const;

 private:
  std::string folder_;
};
