// A call link read once: its segments, which command it names, and the parts that command takes,
// decoded once. The launcher's routing, the policy, calllink's explain, warnings and repair all take
// this one reading (docs/links.md gives the format with examples).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The commands a link can name. A switch over it, with no default, is how the compiler names every
// place a new command must reach (-Wswitch is an error in every build).
enum class LinkCommand {
  kUnknown,  // segment 2 is no command word: a record command that ends in the invalid-link box
  kNew,
  kEdit,
  kView,
  kNavigator,
  kList,
};

// What a command takes from the link.
enum class LinkShape {
  kRecord,     // segment 3 as written (a table or a component), segment 4 decoded once
  kNavigator,  // segments 3, 4, ... each decoded once (the navigator and the view path)
};

struct CallLink {
  std::u16string_view text;                   // the link as given, as the log shows it
  std::vector<std::u16string_view> segments;  // views into text, split at "/" and "?"
  std::u16string_view commandWord;            // segment 2 as written; empty with fewer than 4 segments
  LinkCommand command = LinkCommand::kUnknown;
  std::u16string_view table;                  // record shape: segment 3, never decoded
  std::u16string parameterText;               // record shape: segment 4 decoded once, else empty
  std::vector<std::u16string> navigatorPath;  // navigator shape: segments 3, 4, ... decoded once each

  // Fewer than four segments name no command: the launcher answers with the invalid-link box.
  bool NamesCommand() const { return segments.size() >= 4; }
  LinkShape Shape() const;
};

// Never throws for any text; the views of the result point into `link`, which must outlive it.
CallLink ParseCallLink(std::u16string_view link);

// "0x" at the start, either case: an edit link's record identifier, a navigator link's view identifier.
bool IsIdentifierText(std::u16string_view text);
