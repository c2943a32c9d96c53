// The end-to-end case table: a data file of cases, each a link with its settings and what must come out.
//
//   [title]                      a case begins
//   link: x://edit/ADDRESS/0x01  the first argument (absent: started without one)
//   ini: Level=WARN              a line of the INI file's [Logging] section (default: Level=DEBUG and the
//                                case's log file); "ini: none" writes no INI file; from a line "ini: [Name]"
//                                on, the lines belong to that section
//   faults: ...                  the reference CRM's fault settings (REFCRM_FAULTS)
//   box: <text>                  a message box, in order; a case without box lines expects none
//   log: <pattern>               a log line, after its time stamp and ": ", in order among the lines
//   log-count: N                 the log holds exactly N lines
//   call: <Name> <pattern>       a journal call with its argument list (the JSON array), in order among
//                                the calls; without a pattern any arguments match
//   calls: Name Name ...         the journal's calls are exactly these, in this order
//   no-call: Name [<pattern>]    the journal has no such call (with such arguments)
// Patterns match whole texts; "*" stands for any run of characters, "?" for one, "\*" for a star.
// A key written "posix.key" or "windows.key" applies to that build only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct CallExpectation {
  std::string name;
  std::optional<std::string> argumentsPattern;
};

struct E2eCase {
  std::string title;
  int lineNumber = 0;
  std::optional<std::string> link;
  std::vector<std::string> iniLines;
  bool writeIni = true;
  std::string faults;
  std::vector<std::string> boxes;
  std::vector<std::string> logPatterns;
  std::optional<int> logCount;
  std::vector<CallExpectation> calls;
  std::optional<std::vector<std::string>> exactCallNames;
  std::vector<CallExpectation> absentCalls;
};

// Reads the table for one build ("posix" or "windows"); throws std::runtime_error on a malformed line.
std::vector<E2eCase> LoadCaseTable(const std::filesystem::path& path, const std::string& build);

bool GlobMatch(std::string_view pattern, std::string_view text);
