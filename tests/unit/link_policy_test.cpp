/*
 * Checks the policy that decides whether a call link may be run. Most tests turn key and value
 * pairs into a LinkPolicy, parse a link, and compare the name of the rule that refuses it, with an
 * empty name meaning allowed. Components and stored parameter texts go through
 * CheckComponentPolicy instead. Two principles run through the cases: without keys nothing is
 * restricted, and a policy that cannot be understood in full refuses every link. The log and
 * description texts are compared word for word, so a change of wording must be made here too.
 */
#include "launcher/link_policy.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/text.h"

namespace {

// A std::map sorts its keys and holds each only once. Tests that depend on the order of entries,
// or on a key written twice, call ParseLinkPolicy with a list instead.
LinkPolicy Policy(const std::map<std::u16string, std::u16string>& keys) {
  std::vector<PolicyEntry> entries;
  for (const auto& [key, value] : keys) entries.push_back({key, value});
  return ParseLinkPolicy(entries);
}

// The rule that refuses the link, or "" when the policy allows it.
std::string RuleFor(const LinkPolicy& policy, std::u16string_view link) {
  // The result is empty when the link is allowed. Otherwise it carries the rule's name and a
  // detail for the log.
  const std::optional<PolicyRefusal> refusal = CheckLinkPolicy(policy, ParseCallLink(link));
  return refusal ? Utf16ToUtf8(refusal->rule) : "";
}

// Even an unknown command, a link too short to name one, and values that a rule could refuse must
// pass, so an installation without policy keys behaves as if there were no check.
TEST(LinkPolicy, WithoutKeysEveryLinkIsAllowed) {
  const LinkPolicy none = Policy({});
  EXPECT_FALSE(none.Restricts());
  EXPECT_TRUE(DescribeLinkPolicy(none).empty());
  for (const char16_t* link :
       {u"x://new/DOCUMENT?FILENAME=%5C%5Chost%5Cshare%5Ca.exe", u"x://edit/ADDRESS/1=1", u"x:/too/short",
        u"x://view/anything/A=file:///c:/x", u"x://nav/%E2%80%AE", u"x://open/ADDRESS"})
    EXPECT_EQ(RuleFor(none, link), "") << Utf16ToUtf8(link);
}

TEST(LinkPolicy, RefusesByTheFirstRuleThatNamesTheLink) {
  struct Case {
    std::map<std::u16string, std::u16string> keys;
    std::u16string link;
    // Names the rule that reports the refusal, so a link refused for the wrong reason fails as
    // well.
    std::string rule;  // "" : allowed
  };
  // Three rules at once: a link must pass each one that applies to it. A nav link has neither
  // table nor condition, so only the command list concerns it.
  const std::map<std::u16string, std::u16string> intranet = {
      {u"AllowedCommands", u"edit, nav"}, {u"AllowedTables", u"ADDRESS"}, {u"EditConditions", u"IdentifiersOnly"}};
  const Case cases[] = {
      // Commands, compared ignoring case; nav links have no table.
      {intranet, u"x://edit/ADDRESS/0xAD000000000000000000000000000001", ""},
      {intranet, u"x://EDIT/address/0XAD01", ""},
      {intranet, u"x://nav/Sales/Region", ""},
      {intranet, u"x://new/ADDRESS?NAME=x", "AllowedCommands"},
      {intranet, u"x://view/pQXRoxList.QXRoxList", "AllowedCommands"},
      {intranet, u"x://open/ADDRESS/0x01", "AllowedCommands"},
      {intranet, u"x://edit/APPOINTMENT/0x01", "AllowedTables"},
      {intranet, u"x://edit/ADDRESS/NAME='Kurz'", "EditConditions"},
      {intranet, u"x://edit/ADDRESS", "EditConditions"},
      {intranet, u"x://edit/ADDRESS/%30x01", ""},  // decoded once, it is an identifier
      {intranet, u"x:/edit/ADDRESS", ""},          // too short to name a command: the invalid-link box
      {{{u"EditConditions", u"any"}}, u"x://edit/ADDRESS/NAME='Kurz'", ""},
      // Tables apply to new and edit; components to view.
      {{{u"AllowedTables", u"ADDRESS"}}, u"x://new/EMAILSTORE?SUBJECT=Hi", "AllowedTables"},
      {{{u"AllowedTables", u"ADDRESS"}}, u"x://view/pKvoxCalendar.KvoxCalendarView", ""},
      {{{u"AllowedComponents", u"pKvoxCalendar.KvoxCalendarView"}}, u"x://view/pKvoxCalendar.KvoxCalendarView", ""},
      {{{u"AllowedComponents", u"pKvoxCalendar.KvoxCalendarView"}},
       u"x://view/pQXRoxList.QXRoxList",
       "AllowedComponents"},
      {{{u"AllowedComponents", u"pKvoxCalendar.KvoxCalendarView"}}, u"x://new/ADDRESS?NAME=x", ""},
      // The whole link's length, in characters.
      {{{u"MaxLinkLength", u"20"}}, u"x://new/ADDRESS?A=12", ""},
      {{{u"MaxLinkLength", u"20"}}, u"x://new/ADDRESS?A=123", "MaxLinkLength"},
      // Values as the CRM receives them: new decodes a value twice, view once.
      {{{u"RefuseValues", u"FilePaths"}}, u"x://new/DOCUMENT?FILENAME=%5C%5Chost%5Cshare%5Ca.exe", "RefuseValues"},
      {{{u"RefuseValues", u"FilePaths"}}, u"x://new/DOCUMENT?FILENAME=%255C%255Chost%255Cshare", "RefuseValues"},
      {{{u"RefuseValues", u"FilePaths"}}, u"x://new/DOCUMENT?FILENAME=%2F%2Fhost%2Fshare%2Fa", "RefuseValues"},
      {{{u"RefuseValues", u"FilePaths"}}, u"x://view/c/A=%20FILE:%2F%2F%2Fc:%2Fx", "RefuseValues"},
      {{{u"RefuseValues", u"FilePaths"}}, u"x://new/DOCUMENT?FILENAME=rechnung.pdf&NOTE=a%5C%5Cb", ""},
      {{{u"RefuseValues", u"FilePaths"}}, u"x://new/DOCUMENT?URL=https:%2F%2Fexample.org%2Ffile:", ""},
      {{{u"RefuseValues", u"BidiControls"}}, u"x://new/ADDRESS?NAME=%25E2%2580%25AEabc", "RefuseValues"},
      {{{u"RefuseValues", u"BidiControls"}}, u"x://view/c/A=%E2%81%A6x", "RefuseValues"},
      {{{u"RefuseValues", u"BidiControls"}}, u"x://new/ADDRESS?NAME=M%25C3%25BCller", ""},
      {{{u"RefuseValues", u"BidiControls"}}, u"x://new/ADDRESS?NAME=%5C%5Chost", ""},
      {{{u"RefuseValues", u"FilePaths"}}, u"x://edit/ADDRESS/NAME='%5C%5Chost'", ""},
      // A list link: its word, its table, the list component it opens, and always a condition.
      {intranet, u"x://list/ADDRESS/0x01", "AllowedCommands"},
      {{{u"AllowedCommands", u"edit, LIST"}}, u"x://list/ADDRESS/CITY='Kiel'", ""},
      {{{u"AllowedTables", u"ADDRESS"}}, u"x://list/address/CITY='Kiel'", ""},
      {{{u"AllowedTables", u"ADDRESS"}}, u"x://list/DOCUMENT/1=1", "AllowedTables"},
      {{{u"AllowedComponents", u"pQXRoxList.QXRoxList"}}, u"x://list/ADDRESS/1=1", ""},
      {{{u"AllowedComponents", u"pKvoxCalendar.KvoxCalendarView"}}, u"x://list/ADDRESS/1=1", "AllowedComponents"},
      {{{u"EditConditions", u"IdentifiersOnly"}}, u"x://list/ADDRESS/CITY='Kiel'", "EditConditions"},
      {{{u"EditConditions", u"IdentifiersOnly"}}, u"x://list/ADDRESS/0x01", "EditConditions"},
      {{{u"EditConditions", u"IdentifiersOnly"}}, u"x://list/ADDRESS", "EditConditions"},
      {{{u"RefuseValues", u"FilePaths"}}, u"x://list/ADDRESS/NAME='%5C%5Chost'", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RuleFor(Policy(c.keys), c.link), c.rule) << Utf16ToUtf8(c.link);
}

TEST(LinkPolicy, AValueItCannotReadRefusesEveryLink) {
  // The number must be positive and hold no blank, and one unknown word spoils a whole list:
  // "FilePaths, UNC" is not read as FilePaths alone.
  const std::pair<std::u16string, std::u16string> unreadable[] = {{u"EditConditions", u"IdentifierOnly"},
                                                                  {u"MaxLinkLength", u"2 000"},
                                                                  {u"MaxLinkLength", u"0"},
                                                                  {u"MaxLinkLength", u"-5"},
                                                                  {u"RefuseValues", u"FilePaths, UNC"}};
  for (const auto& [key, value] : unreadable) {
    const LinkPolicy policy = Policy({{key, value}});
    // An unreadable value counts as a restriction. If it were dropped, a misspelt setting would
    // silently open what it was meant to close.
    EXPECT_TRUE(policy.Restricts());
    // A nav link with this text would break none of these rules if they were readable, so the
    // refusal can only come from the unreadable value.
    EXPECT_EQ(RuleFor(policy, u"x://nav/Sales"), Utf16ToUtf8(key)) << Utf16ToUtf8(value);
    // ASSERT stops the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(DescribeLinkPolicy(policy).empty());
    EXPECT_NE(DescribeLinkPolicy(policy).front().find(u"every link is refused"), std::u16string::npos);
  }
}

// CheckComponentPolicy takes a component name without a link, which lets the list opened by an
// edit link be judged on its own. Names are compared ignoring case, and the refusal shows the name
// as it was passed in.
TEST(LinkPolicy, TheRecordListOfAnEditLinkIsAComponentLikeAnyOther) {
  EXPECT_FALSE(CheckComponentPolicy(Policy({}), u"pQXRoxList.QXRoxList"));
  EXPECT_FALSE(
      CheckComponentPolicy(Policy({{u"AllowedComponents", u"pqxroxlist.qxroxlist"}}), u"pQXRoxList.QXRoxList"));
  const std::optional<PolicyRefusal> refusal = CheckComponentPolicy(
      Policy({{u"AllowedComponents", u"pKvoxCalendar.KvoxCalendarView"}}), u"pQXRoxList.QXRoxList");
  ASSERT_TRUE(refusal);
  // LogText puts the rule's name in parentheses and the detail after the colon.
  EXPECT_EQ(refusal->LogText(),
            u"Die Richtlinie erlaubt diesen Aufruf-Link nicht (AllowedComponents): die Komponente "
            u"\"pQXRoxList.QXRoxList\"");
}

TEST(LinkPolicy, DescribesEachRuleInForce) {
  // The input is untidy on purpose: blanks around "edit", a trailing comma and a lower-case word.
  // The description must show the parsed policy, so the list comes out as "edit, nav" and the word
  // as BidiControls.
  const LinkPolicy policy = Policy({{u"AllowedCommands", u" edit ,nav,"},
                                    {u"EditConditions", u"IdentifiersOnly"},
                                    {u"MaxLinkLength", u"2000"},
                                    {u"RefuseValues", u"bidicontrols"}});
  // One line for each rule in force. Keys that were not set, such as AllowedTables here, get no
  // line.
  const std::vector<std::u16string> expected = {
      u"AllowedCommands=edit, nav: links of other commands are refused",
      u"EditConditions=IdentifiersOnly: edit links open records by identifier (0x...) only, list links are refused",
      u"MaxLinkLength=2000: longer links are refused",
      u"RefuseValues=BidiControls: values holding Unicode bidirectional controls are refused"};
  EXPECT_EQ(DescribeLinkPolicy(policy), expected);
}

TEST(LinkPolicy, AKeyItDoesNotKnowRefusesEveryLinkAndIsNamed) {
  // The misspelt key would otherwise have no effect, leaving only the table rule, which the link
  // below satisfies. Refusing everything makes the slip visible at once.
  const LinkPolicy policy = ParseLinkPolicy({{u"AllowedComands", u"edit"}, {u"AllowedTables", u"ADDRESS"}});
  // Must hold before problems[0] is read, so it is an ASSERT and not an EXPECT.
  ASSERT_EQ(policy.problems.size(), 1u);
  EXPECT_EQ(policy.problems[0].kind, PolicyProblem::Kind::kUnknownKey);
  const std::optional<PolicyRefusal> refusal = CheckLinkPolicy(policy, ParseCallLink(u"x://edit/ADDRESS/0x01"));
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->LogText(),
            u"Die Richtlinie erlaubt diesen Aufruf-Link nicht (AllowedComands): der Schlüssel \"AllowedComands\" ist "
            u"unbekannt, daher wird jeder Aufruf-Link abgelehnt");
  // The description lists the known keys, so whoever reads it can find the right spelling.
  EXPECT_EQ(DescribeLinkPolicy(policy).front(),
            u"AllowedComands is no key of [Policy] (the keys: AllowedCommands, AllowedTables, AllowedComponents, "
            u"EditConditions, MaxLinkLength, RefuseValues), so every link is refused");
}

TEST(LinkPolicy, EveryProblemIsNamedInTheRefusal) {
  // The entries are passed as a list to keep their order. The map in Policy would put
  // EditConditions before MaxLength, and the expected texts follow the order written.
  const LinkPolicy policy = ParseLinkPolicy({{u"MaxLength", u"20"}, {u"EditConditions", u"Some"}});
  const std::optional<PolicyRefusal> refusal = CheckLinkPolicy(policy, ParseCallLink(u"x://nav/Sales"));
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->rule, u"MaxLength, EditConditions");
  // With several problems each one is prefixed by its key, and the closing clause appears once at
  // the end. With a single problem the detail has no prefix.
  EXPECT_EQ(refusal->detail,
            u"MaxLength: der Schlüssel \"MaxLength\" ist unbekannt; EditConditions: der Wert \"Some\" ist ungültig, "
            u"daher wird jeder Aufruf-Link abgelehnt");
}

TEST(LinkPolicy, ASourceThatCannotBeReadRefusesEveryLink) {
  // A source that exists but cannot be read is not the same as one without keys: the policy
  // restricts, and the name of the source takes the place of a rule in the message.
  const LinkPolicy policy = UnreadablePolicy(u"launcher.ini", u"Permission denied");
  EXPECT_TRUE(policy.Restricts());
  const std::optional<PolicyRefusal> refusal = CheckLinkPolicy(policy, ParseCallLink(u"x://edit/ADDRESS/0x01"));
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->LogText(),
            u"Die Richtlinie erlaubt diesen Aufruf-Link nicht (launcher.ini): launcher.ini kann nicht gelesen werden "
            u"(Permission denied), daher wird jeder Aufruf-Link abgelehnt");
}

TEST(LinkPolicy, AListWithoutAWordAllowsNothingAndAnEmptyOneIsNotWritten) {
  // A lone comma is a value that was written but holds no word, so the list exists and nothing is
  // on it. Treating it as unset would allow every table.
  EXPECT_EQ(RuleFor(Policy({{u"AllowedTables", u","}}), u"x://new/ADDRESS?A=1"), "AllowedTables");
  EXPECT_EQ(RuleFor(Policy({{u"AllowedCommands", u" , ,"}}), u"x://nav/Sales"), "AllowedCommands");
  EXPECT_EQ(RuleFor(Policy({{u"AllowedComponents", u","}}), u"x://view/pKvoxCalendar.KvoxCalendarView"),
            "AllowedComponents");
  // Blanks alone count as no value at all, so the key has no effect. This is the line between an
  // empty setting and an empty list.
  EXPECT_FALSE(Policy({{u"AllowedTables", u"  "}}).Restricts());
  EXPECT_EQ(
      DescribeLinkPolicy(Policy({{u"AllowedTables", u","}})),
      std::vector<std::u16string>{u"AllowedTables=(nothing): new, edit and list links are refused on every table"});
  // The first of two keys counts, as the profile reader takes it.
  EXPECT_EQ(RuleFor(ParseLinkPolicy({{u"AllowedTables", u"ADDRESS"}, {u"allowedtables", u","}}), u"x://new/ADDRESS"),
            "");
}

TEST(LinkPolicy, NoBypassThroughNamesListsPathFormsOrHandedTables) {
  struct Case {
    std::map<std::u16string, std::u16string> keys;
    std::u16string link;
    std::string rule;  // "" : allowed
  };
  // Only one rule is set in each of these two policies, so a refusal by AllowedCommands in the
  // cases below comes from the word not being a command, not from a list.
  const std::map<std::u16string, std::u16string> paths = {{u"RefuseValues", u"FilePaths"}};
  const std::map<std::u16string, std::u16string> tables = {{u"AllowedTables", u"ADDRESS"}};
  // The path cases vary what stands before or in place of the two backslashes. %25E2%2580%258B
  // decodes in two steps to U+200B, an invisible character that must not hide the path behind it,
  // and %25EF%25BC%25BC gives U+FF3C, the fullwidth backslash, which counts as a plain one. The
  // table cases follow the condition as it is cut at "&": "1=1 --&TableName=DOCUMENT" names a
  // second table and is refused, while "COMPANY LIKE '%&%'" is cut as well but names none and
  // passes.
  const Case cases[] = {
      // Each element of a Link list, after the second decoding.
      {paths, u"x://new/ADDRESS?Link=0xAD000000000000000000000000000001,%255C%255Cserver%255Cx", "RefuseValues"},
      {paths, u"x://new/ADDRESS?link=0x01,%20%5C%5Cserver", "RefuseValues"},
      {paths, u"x://new/ADDRESS?Link=0x01,0x02", ""},
      {paths, u"x://new/ADDRESS?NOTE=a,%5C%5Cserver", ""},  // not a list: the value starts harmless
      // Names as well as values.
      {paths, u"x://view/c?%5C%5Cserver%5Cx=1", "RefuseValues"},
      {paths, u"x://new/ADDRESS?%5C%5Cserver=1", "RefuseValues"},
      // Path forms.
      {paths, u"x://new/DOCUMENT?FILENAME=%5C%3F%3F%5CUNC%5Cserver%5Cshare", "RefuseValues"},
      {paths, u"x://new/DOCUMENT?FILENAME=%25E2%2580%258B%5C%5Cserver", "RefuseValues"},
      {paths, u"x://new/DOCUMENT?FILENAME=%25C2%25A0%5C%5Cserver", "RefuseValues"},
      {paths, u"x://new/DOCUMENT?FILENAME=%25EF%25BB%25BF%5C%5Cserver", "RefuseValues"},
      {paths, u"x://new/DOCUMENT?FILENAME=%25EF%25BC%25BC%25EF%25BC%25BCserver", "RefuseValues"},
      {paths, u"x://view/c/A=%EF%B9%A8%EF%B9%A8server", "RefuseValues"},
      // The forms held before stay refused.
      {paths, u"x://new/DOCUMENT?FILENAME=%25u005C%25u005Cserver", "RefuseValues"},
      {paths, u"x://new/DOCUMENT?FILENAME=%5C%5C%3F%5CUNC%5Cserver", "RefuseValues"},
      {paths, u"x://new/DOCUMENT?FILENAME=file%253A%2F%2Fx", "RefuseValues"},
      // A TableName handed to a component: a view item, or a condition the record list is cut into.
      {tables, u"x://view/pQXRoxList.QXRoxList?TableName=DOCUMENT&WHERESTR=1=1", "AllowedTables"},
      {tables, u"x://view/pQXRoxList.QXRoxList?tablename=%20DOCUMENT", "AllowedTables"},
      {tables, u"x://view/pQXRoxList.QXRoxList?TableName=address&WHERESTR=1=1", ""},
      {tables, u"x://edit/ADDRESS/1=1%20--%26TableName=DOCUMENT", "AllowedTables"},
      {tables, u"x://edit/ADDRESS/COMPANY%20LIKE%20'%25&%25'", ""},
      {{}, u"x://edit/ADDRESS/1=1%20--%26TableName=DOCUMENT", ""},
      // Under any policy a word that is no command is refused before the CRM; without one it is not.
      {tables, u"x://open/ADDRESS/0x01", "AllowedCommands"},
      {paths, u"x://Neu/ADDRESS", "AllowedCommands"},
      {tables, u"x://NAV/Sales", ""},
      {{}, u"x://open/ADDRESS/0x01", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RuleFor(Policy(c.keys), c.link), c.rule) << Utf16ToUtf8(c.link);
}

TEST(LinkPolicy, AStoredViewIsJudgedByItsComponentAndTheTablesItsParametersName) {
  // Both rules are set because a stored view must pass both: its component by name, and the tables
  // found in its parameters.
  const LinkPolicy policy = Policy({{u"AllowedTables", u"ADDRESS"}, {u"AllowedComponents", u"pQXRoxList.QXRoxList"}});
  // In the parameter text a line "|F|=Name" is followed by a line with the value. Here the table
  // is ADDRESS, and the WHERESTR value is not taken for a table.
  EXPECT_FALSE(CheckComponentPolicy(policy, u"pQXRoxList.QXRoxList",
                                    u"|F|=TableName\r\nADDRESS\r\n|F|=WHERESTR\r\nCITY = 'Kiel'"));
  // The component is allowed, so the refusal can only come from the table in the parameters.
  const std::optional<PolicyRefusal> table = CheckComponentPolicy(
      policy, u"pQXRoxList.QXRoxList", u"|F|=TableName\r\nDOCUMENT\r\n|F|=WHERESTR\r\nKEYWORD LIKE 'A%'");
  ASSERT_TRUE(table);
  // The detail says that the table came from the component's parameters, which sets it apart in
  // the log from a table named in the link.
  EXPECT_EQ(table->LogText(),
            u"Die Richtlinie erlaubt diesen Aufruf-Link nicht (AllowedTables): die Tabelle "
            u"\"DOCUMENT\" in den Parametern der Komponente");
  // A second TableName marker (in either case) counts as much as the first.
  EXPECT_TRUE(CheckComponentPolicy(policy, u"pQXRoxList.QXRoxList",
                                   u"|F|=TableName\r\nADDRESS\r\n|F|=TABLENAME\r\nDOCUMENT\r\n"));
  // Empty parameters name no table, so the component's name alone decides.
  EXPECT_EQ(CheckComponentPolicy(policy, u"pKvoxCalendar.KvoxCalendarView", u"")->rule, u"AllowedComponents");
}

}  // namespace
