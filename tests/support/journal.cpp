/*
 * Turns a journal file into calls, audits, leases and server lines, and checks from them that a
 * server let go of everything. ReadJournal sorts each line by how it begins; the other functions
 * work on what it collected.
 */
#include "tests/support/journal.h"

#include <gtest/gtest.h>

#include "tests/support/files.h"

std::vector<std::string> CallNames(const std::vector<JournalCall>& calls) {
  std::vector<std::string> names;
  for (const JournalCall& call : calls) names.push_back(call.name);
  return names;
}

std::vector<std::string> Journal::ArgumentsOf(std::string_view name) const {
  std::vector<std::string> arguments;
  for (const JournalCall& call : calls)
    if (call.name == name) arguments.push_back(call.arguments);
  return arguments;
}

Journal ReadJournal(const std::filesystem::path& path) {
  Journal journal;
  const std::string callPrefix = "{\"call\":\"";
  const std::string argsKey = "\",\"args\":";
  for (const std::string& line : ReadLines(path)) {
    // Kept for every kind of line, malformed ones too, so that ExpectAllReleased can tell whether
    // anything followed the audit.
    if (!line.empty()) journal.lastLine = line;
    if (line.rfind("{\"audit\":", 0) == 0) {
      journal.audits.push_back(line);
    } else if (line.rfind("{\"lease\":", 0) == 0) {
      journal.leases.push_back(line);
    } else if (line.rfind("{\"server\":", 0) == 0) {
      journal.servers.push_back(line);
    } else if (line.rfind(callPrefix, 0) == 0) {
      auto nameEnd = line.find(argsKey);
      // The prefix has matched, so the line is not empty and back() is valid.
      if (nameEnd == std::string::npos || line.back() != '}') {
        journal.malformed.push_back(line);
        continue;
      }
      // The last character, the object's closing brace, is left out:
      // {"call":"ICrmQuery.IsEof","args":[]} gives ICrmQuery.IsEof and [].
      journal.calls.push_back({line.substr(callPrefix.size(), nameEnd - callPrefix.size()),
                               line.substr(nameEnd + argsKey.size(), line.size() - nameEnd - argsKey.size() - 1)});
    } else if (!line.empty()) {
      journal.malformed.push_back(line);
    }
  }
  return journal;
}

void ExpectAllReleased(const Journal& journal) {
  for (const auto& line : journal.malformed) ADD_FAILURE() << "unexpected journal line: " << line;
  for (const auto& line : journal.leases) ADD_FAILURE() << "the server had to cut its clients off: " << line;
  // A journal without calls needs no audit, but its malformed and lease lines have already failed
  // the test.
  if (journal.calls.empty()) return;
  // Stops here unless there is exactly one audit, since back() on an empty vector is undefined.
  ASSERT_EQ(journal.audits.size(), 1u) << "journal:\n" << JournalText(journal.calls);
  EXPECT_EQ(journal.audits.back(), kAllReleasedAudit);
  EXPECT_EQ(journal.lastLine, journal.audits.back());
}

std::string JournalText(const std::vector<JournalCall>& calls) {
  std::string text;
  // Arguments are cut to 300 bytes to keep failure messages short.
  for (const auto& call : calls) text += "  " + call.name + " " + call.arguments.substr(0, 300) + "\n";
  return text;
}
