#include "launcher/call_link.h"

#include "base/link_format.h"
#include "base/text.h"
#include "launcher/link_commands.h"

LinkShape CallLink::Shape() const {
  if (const LinkCommandRow* row = RowOf(command)) return row->shape;
  return LinkShape::kRecord;
}

CallLink ParseCallLink(std::u16string_view link) {
  CallLink result;
  result.text = link;
  result.segments = SplitLink(link);
  if (!result.NamesCommand()) return result;
  // Segments 0 and 1 (the scheme with its colon, and the empty text between the slashes) are never
  // looked at, so any scheme is accepted.
  result.commandWord = result.segments[2];
  if (const LinkCommandRow* row = FindLinkCommand(result.commandWord)) result.command = row->command;
  switch (result.Shape()) {
    case LinkShape::kRecord:
      result.table = result.segments[3];
      // Segments after the parameter segment are ignored.
      if (result.segments.size() >= 5) result.parameterText = PercentDecode(result.segments[4]);
      break;
    case LinkShape::kNavigator:
      result.navigatorPath.reserve(result.segments.size() - 3);
      for (std::size_t i = 3; i < result.segments.size(); ++i)
        result.navigatorPath.push_back(PercentDecode(result.segments[i]));
      break;
  }
  return result;
}

bool IsIdentifierText(std::u16string_view text) {
  return StartsWithIgnoringAsciiCase(text, u"0x");
}
