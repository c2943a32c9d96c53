/*
 * Holds the command table and answers from it: the lookups walk the rows, and the two text
 * builders join the rows' words, so a new row shows up in both. The table is a constant of static
 * lifetime, so the row pointers and the span handed out stay valid for the whole run.
 */
#include "launcher/link_commands.h"

#include <vector>

#include "base/text.h"

namespace {

// A new command is one row here; the compiler then names the switches it must join.
constexpr LinkCommandRow kLinkCommands[] = {
    {LinkCommand::kNew, u"new", LinkShape::kRecord, LinkInput::kItems, u"table", u"TABLE [NAME=VALUE ...]",
     u"a new record, prefilled"},
    {LinkCommand::kView, u"view", LinkShape::kRecord, LinkInput::kItems, u"component", u"TABLE [NAME=VALUE ...]",
     u"open a component"},
    {LinkCommand::kEdit, u"edit", LinkShape::kRecord, LinkInput::kFilter, u"table", u"TABLE FILTER|0xHEX",
     u"open a record"},
    {LinkCommand::kNavigator, u"nav", LinkShape::kNavigator, LinkInput::kViews, u"navigator", u"NAVIGATOR [VIEW ...]",
     u"a view of a navigator"},
    {LinkCommand::kList, u"list", LinkShape::kRecord, LinkInput::kFilter, u"table", u"TABLE CONDITION",
     u"the record list of a condition"},
};

}  // namespace

std::span<const LinkCommandRow> LinkCommandTable() {
  return kLinkCommands;
}

const LinkCommandRow* FindLinkCommand(std::u16string_view word) {
  for (const LinkCommandRow& row : kLinkCommands)
    if (EqualsIgnoringAsciiCase(word, row.word)) return &row;
  return nullptr;
}

const LinkCommandRow* RowOf(LinkCommand command) {
  for (const LinkCommandRow& row : kLinkCommands)
    if (row.command == command) return &row;
  return nullptr;
}

std::u16string LinkCommandWords(std::u16string_view last) {
  std::u16string out;
  const std::size_t count = std::size(kLinkCommands);
  for (std::size_t i = 0; i < count; ++i) {
    // The separator goes before each word but the first. With five rows and `last` = "or", i = 1
    // to 3 add ", " and i = 4 adds " or ".
    if (i != 0) out += i + 1 == count ? u" " + std::u16string(last) + u" " : std::u16string(u", ");
    out += kLinkCommands[i].word;
  }
  return out;
}

std::u16string BuildSynopsisLines(std::u16string_view indent, std::u16string_view suffix) {
  // The distinct synopses in the order of their first row. The second loop gathers the words for
  // each, so rows that share a synopsis need not stand together: the five rows give four lines, as
  // new and view share one.
  std::vector<std::u16string_view> synopses;
  for (const LinkCommandRow& row : kLinkCommands) {
    bool seen = false;
    for (const std::u16string_view synopsis : synopses) seen |= synopsis == row.synopsis;
    if (!seen) synopses.push_back(row.synopsis);
  }
  std::u16string out;
  for (const std::u16string_view synopsis : synopses) {
    std::u16string words;
    for (const LinkCommandRow& row : kLinkCommands)
      if (row.synopsis == synopsis) words += (words.empty() ? u"" : u"|") + std::u16string(row.word);
    out +=
        std::u16string(indent) + u"build " + words + u" " + std::u16string(synopsis) + std::u16string(suffix) + u"\n";
  }
  return out;
}
