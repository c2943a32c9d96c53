/*
 * Checks the command table as one shared source: it walks the rows and looks each one up again by
 * command and by word, then compares the word list and the synopsis text built from the table. The
 * exact texts fix the row order, so moving a row changes the expected output here.
 */
#include "launcher/link_commands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/text.h"

namespace {

TEST(LinkCommandTable, EveryCommandHasOneRowAndEveryWordOneCommand) {
  std::set<std::u16string_view> words;
  std::set<LinkCommand> commands;
  for (const LinkCommandRow& row : LinkCommandTable()) {
    EXPECT_NE(row.command, LinkCommand::kUnknown);
    // insert().second is false for a word already in the set, so a word used by two rows fails at
    // its second row.
    EXPECT_TRUE(words.insert(row.word).second) << Utf16ToUtf8(row.word);
    EXPECT_TRUE(commands.insert(row.command).second) << Utf16ToUtf8(row.word);
    EXPECT_EQ(row.word, AsciiLower(row.word));
    // The addresses are compared, not the contents: both lookups must hand out the table's own
    // row, never a copy.
    EXPECT_EQ(RowOf(row.command), &row);
    EXPECT_EQ(FindLinkCommand(row.word), &row);
    EXPECT_FALSE(row.synopsis.empty());
    EXPECT_FALSE(row.summary.empty());
  }
  EXPECT_EQ(RowOf(LinkCommand::kUnknown), nullptr);
}

TEST(LinkCommandTable, FindsWordsIgnoringAsciiCaseOnly) {
  struct Case {
    std::u16string word;
    LinkCommand command;  // kUnknown: none
  };
  // "navi" and "ne" rule out prefix matches in either direction, and " new" shows that blanks are
  // not trimmed.
  const Case cases[] = {
      {u"nav", LinkCommand::kNavigator}, {u"NAV", LinkCommand::kNavigator}, {u"Edit", LinkCommand::kEdit},
      {u"new", LinkCommand::kNew},       {u"vIEW", LinkCommand::kView},     {u"List", LinkCommand::kList},
      {u"navi", LinkCommand::kUnknown},  {u"ne", LinkCommand::kUnknown},    {u"", LinkCommand::kUnknown},
      {u" new", LinkCommand::kUnknown},  {u"ſ", LinkCommand::kUnknown},     {u"edit\u0130", LinkCommand::kUnknown},
  };
  for (const Case& c : cases) {
    const LinkCommandRow* row = FindLinkCommand(c.word);
    // A null row stands for kUnknown, so words that must not be found fit in the same table.
    EXPECT_EQ(row ? row->command : LinkCommand::kUnknown, c.command) << Utf16ToUtf8(c.word);
  }
}

TEST(LinkCommandTable, UsageTextsListTheRows) {
  // The words come in row order, with the given conjunction before the last. Five words give four
  // synopsis lines, because new and view share one.
  EXPECT_EQ(LinkCommandWords(u"or"), u"new, view, edit, nav or list");
  EXPECT_EQ(BuildSynopsisLines(u"  ", u" [--scheme S]"),
            u"  build new|view TABLE [NAME=VALUE ...] [--scheme S]\n"
            u"  build edit TABLE FILTER|0xHEX [--scheme S]\n"
            u"  build nav NAVIGATOR [VIEW ...] [--scheme S]\n"
            u"  build list TABLE CONDITION [--scheme S]\n");
}

}  // namespace
