/*
 * Checks how the launcher reads a link: splitting it at "/" and "?", recognising the command and
 * decoding the rest. ParseCallLink is run over a table of links whose every field is compared,
 * then tested for where its views point and for the shape it derives from the command.
 * IsIdentifierText is tested separately, on plain texts. Expected values here show the decoding
 * depth, so a change that decodes once more or once less fails.
 */
#include "launcher/call_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"

namespace {

struct Case {
  std::u16string link;
  std::size_t segments;
  LinkCommand command;
  std::u16string commandWord;
  std::u16string table;
  std::u16string parameterText;
  std::vector<std::u16string> navigatorPath;
};

// Decoding once turns "%2526" into "%26" and not into "&"; a second pass would create separators
// the link never had.
TEST(ParseCallLink, ReadsTheCommandAndDecodesWhatItTakesOnce) {
  const Case cases[] = {
      // Too short to name a command: nothing but the segments.
      {u"", 0, LinkCommand::kUnknown, u"", u"", u"", {}},
      {u"x:/edit/ADDRESS", 3, LinkCommand::kUnknown, u"", u"", u"", {}},
      // Record commands: the table as written, the parameter segment decoded once, later segments ignored.
      {u"x://edit/ADDRESS", 4, LinkCommand::kEdit, u"edit", u"ADDRESS", u"", {}},
      {u"x://Edit/ADDRESS/0x01", 5, LinkCommand::kEdit, u"Edit", u"ADDRESS", u"0x01", {}},
      {u"x://edit/ADDRESS/a/b", 6, LinkCommand::kEdit, u"edit", u"ADDRESS", u"a", {}},
      {u"x://new/APPOINTMENT?KEYWORD=Test", 5, LinkCommand::kNew, u"new", u"APPOINTMENT", u"KEYWORD=Test", {}},
      {u"x://view/T%41B/%2526%C3%BC", 5, LinkCommand::kView, u"view", u"T%41B", u"%26ü", {}},
      {u"x://VIEW/c?A=1&B=2", 5, LinkCommand::kView, u"VIEW", u"c", u"A=1&B=2", {}},
      {u"any:weird//edit/X", 4, LinkCommand::kEdit, u"edit", u"X", u"", {}},
      // A word that is no command still reads as a record command (its form is created).
      {u"x://open/ADDRESS/0x0A", 5, LinkCommand::kUnknown, u"open", u"ADDRESS", u"0x0A", {}},
      {u"x://navi/Sales", 4, LinkCommand::kUnknown, u"navi", u"Sales", u"", {}},
      {u"x://ne%77/ADDRESS", 4, LinkCommand::kUnknown, u"ne%77", u"ADDRESS", u"", {}},
      // The navigator: every segment from 3 on decoded once, the empty last one too; no table.
      {u"x://nav/Sales", 4, LinkCommand::kNavigator, u"nav", u"", u"", {u"Sales"}},
      {u"x://NAV/K%C3%BC/V/", 6, LinkCommand::kNavigator, u"NAV", u"", u"", {u"Kü", u"V", u""}},
      {u"x://nav/O%27Brien?Region", 5, LinkCommand::kNavigator, u"nav", u"", u"", {u"O'Brien", u"Region"}},
      {u"x://nav/0x0A0B/%2541", 5, LinkCommand::kNavigator, u"nav", u"", u"", {u"0x0A0B", u"%41"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.link));
    const CallLink link = ParseCallLink(c.link);
    EXPECT_EQ(link.text, c.link);
    EXPECT_EQ(link.segments.size(), c.segments);
    EXPECT_EQ(link.NamesCommand(), c.segments >= 4);
    EXPECT_EQ(link.command, c.command);
    EXPECT_EQ(link.commandWord, c.commandWord);
    EXPECT_EQ(link.table, c.table);
    EXPECT_EQ(link.parameterText, c.parameterText);
    EXPECT_EQ(link.navigatorPath, c.navigatorPath);
  }
}

// The text is a named variable because the views point into it and are valid only while it lives.
TEST(ParseCallLink, SegmentsAreViewsIntoTheLinkSoThatPositionsCanBeEdited) {
  const std::u16string text = u"x://new/ADDRESS?NAME=a%26b&CITY=Kiel";
  const CallLink link = ParseCallLink(text);
  ASSERT_EQ(link.segments.size(), 5u);
  for (const std::u16string_view segment : link.segments) {
    EXPECT_GE(segment.data(), text.data());
    EXPECT_LE(segment.data() + segment.size(), text.data() + text.size());
  }
  EXPECT_EQ(link.segments[4].data() - text.data(), 16);
  // Table and command word share their start with a segment, which holds only because neither is
  // decoded.
  EXPECT_EQ(link.table.data(), link.segments[3].data());
  EXPECT_EQ(link.commandWord.data(), link.segments[2].data());
}

TEST(ParseCallLink, TheShapeFollowsTheCommand) {
  EXPECT_EQ(ParseCallLink(u"x://nav/Sales").Shape(), LinkShape::kNavigator);
  EXPECT_EQ(ParseCallLink(u"x://edit/ADDRESS").Shape(), LinkShape::kRecord);
  EXPECT_EQ(ParseCallLink(u"x://open/ADDRESS").Shape(), LinkShape::kRecord);
  // Even a link too short to name a command has a shape, the record one.
  EXPECT_EQ(ParseCallLink(u"x:/").Shape(), LinkShape::kRecord);
}

// Only the two leading characters count: "0xZZ" passes without a valid digit and "0x" without any,
// so a true result does not promise a readable identifier.
TEST(IsIdentifierText, IsZeroXInEitherCaseAtTheStart) {
  EXPECT_TRUE(IsIdentifierText(u"0x"));
  EXPECT_TRUE(IsIdentifierText(u"0X0A"));
  EXPECT_TRUE(IsIdentifierText(u"0xZZ"));
  EXPECT_FALSE(IsIdentifierText(u""));
  EXPECT_FALSE(IsIdentifierText(u"0"));
  EXPECT_FALSE(IsIdentifierText(u" 0x0A"));
  EXPECT_FALSE(IsIdentifierText(u"x0"));
  EXPECT_FALSE(IsIdentifierText(u"NAME='0x'"));
}

}  // namespace
