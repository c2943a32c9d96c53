#include "launcher/link_policy.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/text.h"

namespace {

LinkPolicy Policy(const std::map<std::u16string, std::u16string>& keys) {
  std::vector<PolicyEntry> entries;
  for (const auto& [key, value] : keys) entries.push_back({key, value});
  return ParseLinkPolicy(entries);
}

// The rule that refuses the link, or "" when the policy allows it.
std::string RuleFor(const LinkPolicy& policy, std::u16string_view link) {
  const std::optional<PolicyRefusal> refusal = CheckLinkPolicy(policy, link);
  return refusal ? Utf16ToUtf8(refusal->rule) : "";
}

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
    std::string rule;  // "" : allowed
  };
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
  };
  for (const Case& c : cases) EXPECT_EQ(RuleFor(Policy(c.keys), c.link), c.rule) << Utf16ToUtf8(c.link);
}

TEST(LinkPolicy, AValueItCannotReadRefusesEveryLink) {
  const std::pair<std::u16string, std::u16string> unreadable[] = {{u"EditConditions", u"IdentifierOnly"},
                                                                  {u"MaxLinkLength", u"2 000"},
                                                                  {u"MaxLinkLength", u"0"},
                                                                  {u"MaxLinkLength", u"-5"},
                                                                  {u"RefuseValues", u"FilePaths, UNC"}};
  for (const auto& [key, value] : unreadable) {
    const LinkPolicy policy = Policy({{key, value}});
    EXPECT_TRUE(policy.Restricts());
    EXPECT_EQ(RuleFor(policy, u"x://nav/Sales"), Utf16ToUtf8(key)) << Utf16ToUtf8(value);
    ASSERT_FALSE(DescribeLinkPolicy(policy).empty());
    EXPECT_NE(DescribeLinkPolicy(policy).front().find(u"every link is refused"), std::u16string::npos);
  }
}

TEST(LinkPolicy, TheRecordListOfAnEditLinkIsAComponentLikeAnyOther) {
  EXPECT_FALSE(CheckComponentPolicy(Policy({}), u"pQXRoxList.QXRoxList"));
  EXPECT_FALSE(
      CheckComponentPolicy(Policy({{u"AllowedComponents", u"pqxroxlist.qxroxlist"}}), u"pQXRoxList.QXRoxList"));
  const std::optional<PolicyRefusal> refusal = CheckComponentPolicy(
      Policy({{u"AllowedComponents", u"pKvoxCalendar.KvoxCalendarView"}}), u"pQXRoxList.QXRoxList");
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->LogText(),
            u"Die Richtlinie erlaubt diesen Aufruf-Link nicht (AllowedComponents): die Komponente "
            u"\"pQXRoxList.QXRoxList\"");
}

TEST(LinkPolicy, DescribesEachRuleInForce) {
  const LinkPolicy policy = Policy({{u"AllowedCommands", u" edit ,nav,"},
                                    {u"EditConditions", u"IdentifiersOnly"},
                                    {u"MaxLinkLength", u"2000"},
                                    {u"RefuseValues", u"bidicontrols"}});
  const std::vector<std::u16string> expected = {
      u"AllowedCommands=edit, nav: links of other commands are refused",
      u"EditConditions=IdentifiersOnly: edit links open records by identifier (0x...) only",
      u"MaxLinkLength=2000: longer links are refused",
      u"RefuseValues=BidiControls: values holding Unicode bidirectional controls are refused"};
  EXPECT_EQ(DescribeLinkPolicy(policy), expected);
}

}  // namespace
