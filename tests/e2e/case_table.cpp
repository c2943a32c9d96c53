/*
 * Reads the end-to-end case table and provides GlobMatch for comparing texts with patterns.
 * LoadCaseTable goes line by line: a bracketed title opens a case, and the key lines after it fill
 * the case opened last. A key may carry a build name before a dot and then counts for that build
 * alone. A line without a colon, or an unknown key, throws with its line number.
 */
#include "tests/e2e/case_table.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::string Trim(std::string text) {
  auto begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  auto end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// Splits at the first space only, so the arguments keep their own spaces. A name alone leaves the
// arguments nullopt, which differs from an empty text.
CallExpectation ParseCall(const std::string& value) {
  auto space = value.find(' ');
  if (space == std::string::npos) return {Trim(value), std::nullopt};
  return {value.substr(0, space), value.substr(space + 1)};
}

}  // namespace

// "*" stands for any run of bytes, even none, "?" for exactly one byte, and "\*" for a literal
// star; a backslash before anything else matches itself.
bool GlobMatch(std::string_view pattern, std::string_view text) {
  // Iterative matching with one backtracking point per star.
  std::size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
    } else if (p + 1 < pattern.size() && pattern[p] == '\\' && pattern[p + 1] == '*' && text[t] == '*') {
      p += 2;
      ++t;
    } else if (p < pattern.size() && pattern[p] != '\\' && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '\\' && !(p + 1 < pattern.size() && pattern[p + 1] == '*') &&
               text[t] == '\\') {
      ++p;
      ++t;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the latest star takes one more byte and matching resumes behind it: with
      // "a*bc" and "abbc", the star first takes nothing, fails at the second "b", then takes the
      // first "b" and succeeds.
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<E2eCase> LoadCaseTable(const std::filesystem::path& path, const std::string& build) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  std::vector<E2eCase> cases;
  int lineNumber = 0;
  for (std::string line; std::getline(file, line);) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    if (trimmed.front() == '[' && trimmed.back() == ']') {
      cases.push_back({});
      cases.back().title = trimmed.substr(1, trimmed.size() - 2);
      cases.back().lineNumber = lineNumber;
      continue;
    }
    auto colon = line.find(':');
    if (colon == std::string::npos || cases.empty())
      throw std::runtime_error(path.string() + ":" + std::to_string(lineNumber) + ": expected 'key: value'");
    std::string key = Trim(line.substr(0, colon));
    // Values keep their inner spaces; one space after the colon is the separator.
    std::string value = line.substr(colon + 1);
    if (!value.empty() && value[0] == ' ') value.erase(0, 1);
    if (auto dot = key.find('.'); dot != std::string::npos) {
      // Skipped before the key is looked up, so a misspelt key of another build raises no error
      // here.
      if (key.substr(0, dot) != build) continue;
      key = key.substr(dot + 1);
    }
    E2eCase& c = cases.back();
    if (key == "link") {
      c.link = value;
    } else if (key == "ini") {
      if (Trim(value) == "none")
        c.writeIni = false;
      else
        c.iniLines.push_back(value);
    } else if (key == "faults") {
      c.faults = value;
    } else if (key == "box") {
      c.boxes.push_back(value);
    } else if (key == "log") {
      c.logPatterns.push_back(value);
    } else if (key == "log-count") {
      c.logCount = std::stoi(value);
    } else if (key == "call") {
      c.calls.push_back(ParseCall(value));
    } else if (key == "calls") {
      // An empty value gives an empty list, not nullopt: the case then expects no calls, whereas
      // without this key nothing is said about them.
      c.exactCallNames = Words(value);
    } else if (key == "no-call") {
      c.absentCalls.push_back(ParseCall(value));
    } else {
      throw std::runtime_error(path.string() + ":" + std::to_string(lineNumber) + ": unknown key '" + key + "'");
    }
  }
  return cases;
}
