// The reference CRM's journal as the tests read it: one JSON line per call the CRM received,
// {"call":"<name>","args":[...]}, and the audit line {"audit":{"live":N}} written when its library unloads
// or its program ends. A local server whose clients went silent first writes {"lease":{...}}.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct JournalCall {
  std::string name;
  std::string arguments;  // the JSON array as written
};

struct Journal {
  std::vector<JournalCall> calls;
  std::vector<std::string> audits;
  std::vector<std::string> leases;
  std::vector<std::string> servers;    // {"server":{"pid":N,"by":"user"|"com"}}: a local server's start
  std::vector<std::string> malformed;  // lines that are none of these
  std::string lastLine;

  // The argument arrays of the calls with this name, in order.
  std::vector<std::string> ArgumentsOf(std::string_view name) const;
};

// The calls' names, in order.
std::vector<std::string> CallNames(const std::vector<JournalCall>& calls);

// The audit line of a library that unloaded with no object of it alive.
inline constexpr char kAllReleasedAudit[] = R"({"audit":{"live":0}})";

// An empty journal when the file is missing (the CRM was never loaded).
Journal ReadJournal(const std::filesystem::path& path);

// Test failures unless the journal has no malformed line, no lease that ran out and, when the CRM was
// loaded at all, ends with its one audit line kAllReleasedAudit.
void ExpectAllReleased(const Journal& journal);
// For failure messages.
std::string JournalText(const std::vector<JournalCall>& calls);
