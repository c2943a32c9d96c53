// What calllink check found in the files it read, and its three renderings: lines for people
// ("file:line:column: verdict: link"), JSON for scripts, SARIF 2.1.0 for code-scanning tools.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calllink/explanation.h"

namespace calllink {

enum class CheckVerdict {
  kReachesCrm,  // the command is handed to the CRM as written
  kBox,         // the launcher answers it with an error box
  kRefused,     // the installation's [Policy] refuses it
  kMangled,     // changed on its way into the file: the repair says what it most likely was
};

struct CheckedLink {
  std::u16string file;
  int line = 0;
  int column = 0;
  std::u16string link;
  CheckVerdict verdict = CheckVerdict::kReachesCrm;
  std::u16string box;     // kBox, kRefused: the box
  std::u16string reason;  // kBox, kRefused: why
  std::optional<RepairedLink> repair;
  std::vector<Warning> warnings;
  std::string explanationJson;  // what explain --json prints for the link, when JSON is asked for
};

struct SkippedFile {
  std::u16string file;
  std::u16string reason;
};

struct CheckRun {
  int files = 0;  // read and searched
  std::vector<CheckedLink> links;
  std::vector<SkippedFile> skipped;
  bool Failed() const;  // a link ends in a box, is refused or is mangled
};

// The verdict and what the report shows of an explanation.
CheckedLink JudgeLink(const Explanation& explanation);

std::u16string RenderCheckText(const CheckRun& run);
std::string RenderCheckJson(const CheckRun& run);
std::string RenderCheckSarif(const CheckRun& run);

// A path as a SARIF artifact location: "/" between folders, percent-encoded, file:/// when absolute.
std::string PathAsUri(std::u16string_view path);

}  // namespace calllink
