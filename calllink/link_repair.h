// What mail programs, word processors and mail gateways do to a link on its way to a click, undone:
// HTML entities (&amp;), line breaks and spaces from wrapping, angle brackets, quotes and parentheses
// around the link, typographic quotes in an SQL condition, and a link wrapped into another URL by a
// gateway or a tracking redirect. Only what no writer could have meant is repaired; what might be
// meant (a trailing "." that could end a value) stays a hint.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calllink/localized_text.h"

namespace calllink {

struct RepairStep {
  std::string code;       // stable, for scripts: "html-entity", "line-break", ...
  LocalizedText message;  // what happened to the link
  bool certain = true;    // false: a guess, which a person confirms before the repaired link is called good
};

struct LinkRepair {
  std::u16string link;  // what the link most likely was
  std::vector<RepairStep> steps;
  bool Certain() const;  // every step certain
};

// None when nothing needs undoing.
std::optional<LinkRepair> RepairMangledLink(std::u16string_view link);

// What may be left over from the text around a link but could also belong to it, with the link
// without it; none when the link ends cleanly.
struct ManglingHint {
  LocalizedText message;
  std::u16string likelyLink;
};
std::optional<ManglingHint> TrailingPunctuationHint(std::u16string_view link);

}  // namespace calllink
