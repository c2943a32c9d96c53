// The table of link commands: one row per command, with its word and what the people who write links
// are told of it. The command word is compared here and nowhere else (FindLinkCommand); usage texts,
// explain's answer to an unknown word, build and the workbench page take their lists of commands from
// the rows. What a command does lives in one switch per program (routing, explain, build), which the
// compiler keeps complete.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "launcher/call_link.h"

// What the link writer gives after the command's target: the workbench asks for it accordingly.
enum class LinkInput {
  kItems,   // name=value items
  kFilter,  // one condition or identifier, used whole
  kViews,   // a path of view keywords
};

struct LinkCommandRow {
  LinkCommand command;
  std::u16string_view word;      // lower case, as links write it; compared ignoring ASCII case
  LinkShape shape;               // what the command takes from the link
  LinkInput input;               // what the link writer gives after the target
  std::u16string_view target;    // what segment 3 names: "table", "component", "navigator"
  std::u16string_view synopsis;  // build's arguments after the word: "TABLE CONDITION"
  std::u16string_view summary;   // one line for people: "the record list of a condition"
};

// Every command, in the order the usage texts list them.
std::span<const LinkCommandRow> LinkCommandTable();
// The row of a command word, ignoring ASCII case; null for a word that is no command.
const LinkCommandRow* FindLinkCommand(std::u16string_view word);
// The row of a command (kUnknown has none: null).
const LinkCommandRow* RowOf(LinkCommand command);

// "new, view, edit, nav or list" (with `last` = u"or").
std::u16string LinkCommandWords(std::u16string_view last);
// The lines of `calllink build`'s synopsis, one per argument form, each "build " + words + synopsis,
// commands with the same synopsis joined ("build new|view TABLE [NAME=VALUE ...]"), each after
// `indent` and followed by `suffix` and a line break.
std::u16string BuildSynopsisLines(std::u16string_view indent, std::u16string_view suffix);
