/*
 * Checks how a fault plan's text becomes rules and how calls are then matched against them. Parse
 * splits the text at semicolons into Rules() and Problems(), so the tests check both: a good plan
 * must leave no problems, and a bad entry must be counted without stopping the rest. Match takes a
 * call name and a selector and gives the action to apply, or nothing. It counts calls as it goes,
 * so the order of the calls in the matching test matters.
 */
#include "refcrm/faults.h"

#include <gtest/gtest.h>

namespace {

using refcrm::FaultAction;
using refcrm::FaultPlan;

// Leaves the kind at its default, the one a rule with an error code is expected to have. A missing
// text stays nullopt, which differs from an empty one.
FaultAction Fail(HRESULT code, std::optional<std::u16string> text) {
  FaultAction action;
  action.code = code;
  action.text = std::move(text);
  return action;
}

FaultAction Kind(FaultAction::Kind kind, std::u16string object = {}) {
  FaultAction action;
  action.kind = kind;
  action.objectKind = std::move(object);
  return action;
}

TEST(FaultPlan, ParsesEveryRuleForm) {
  const FaultPlan plan = FaultPlan::Parse(
      u"ICrmQuery.Open=0x80004005:Die Abfrage ist fehlgeschlagen; "
      u"ICrmForm.NewRecord#2=E_INVALIDARG;"
      u"ICrmApplication.CreateComponent[pKvoxAddress.KvoxAddressForm]=null;"
      u"ICrmApplication.GetHost=as:view;"
      u"ICrmQuery.FieldValue[VIEWSERVICE]#1=NULL;"
      u"ICrmQuery.Open[SELECT 1 WHERE A=B]=-2147467259:a:b");
  // These assertions end the test early, so the indexing below never reaches past the rules.
  ASSERT_TRUE(plan.Problems().empty());
  ASSERT_EQ(plan.Rules().size(), 6u);

  const auto& r = plan.Rules();
  EXPECT_EQ(r[0].call, "ICrmQuery.Open");
  EXPECT_FALSE(r[0].selector);
  EXPECT_EQ(r[0].nth, 0);
  // E_FAIL is 0x80004005, and -2147467259 in the last rule is the same 32 bits read as a signed
  // number.
  EXPECT_EQ(r[0].action, Fail(E_FAIL, u"Die Abfrage ist fehlgeschlagen"));

  EXPECT_EQ(r[1].call, "ICrmForm.NewRecord");
  EXPECT_EQ(r[1].nth, 2);
  EXPECT_EQ(r[1].action, Fail(E_INVALIDARG, std::nullopt));

  EXPECT_EQ(r[2].selector, u"pKvoxAddress.KvoxAddressForm");
  EXPECT_EQ(r[2].action, Kind(FaultAction::Kind::Null));
  EXPECT_EQ(r[3].action, Kind(FaultAction::Kind::As, u"view"));
  EXPECT_EQ(r[4].selector, u"VIEWSERVICE");
  EXPECT_EQ(r[4].nth, 1);
  // The equals sign inside the brackets belongs to the selector, and only the first colon after
  // the code starts the text, which leaves "a:b" whole.
  EXPECT_EQ(r[5].selector, u"SELECT 1 WHERE A=B");
  EXPECT_EQ(r[5].action, Fail(E_FAIL, u"a:b"));
}

TEST(FaultPlan, ReadsADelayInMilliseconds) {
  // The second rule shows that the keyword's case and a space before the number don't matter, and
  // that zero is a valid wait.
  const FaultPlan plan = FaultPlan::Parse(u"ICrmForm.NewRecord=delay:2500;ICrmQuery.Open=DELAY: 0");
  ASSERT_TRUE(plan.Problems().empty());
  ASSERT_EQ(plan.Rules().size(), 2u);
  EXPECT_EQ(plan.Rules()[0].action.kind, FaultAction::Kind::Delay);
  EXPECT_EQ(plan.Rules()[0].action.milliseconds, 2500);
  EXPECT_EQ(plan.Rules()[1].action.milliseconds, 0);
  // Refused in turn: no number, a unit after the number, and a wait just over the limit.
  EXPECT_EQ(
      FaultPlan::Parse(u"ICrmQuery.Open=delay:;ICrmQuery.Open=delay:2s;ICrmQuery.Open=delay:600001").Problems().size(),
      3u);
}

// Faults of the server as a program: busy after a call, busy from the start ("*"), ended in a call.
TEST(FaultPlan, ReadsTheFaultsOfAProgram) {
  const FaultPlan plan = FaultPlan::Parse(
      u"ICrmApplication.Logon=reject:3000;ICrmQuery.Open=RetryLater:250;ICrmForm.NewRecord=exit;*=reject:1500;"
      u"* = retrylater:10");
  ASSERT_TRUE(plan.Problems().empty());
  ASSERT_EQ(plan.Rules().size(), 5u);
  const auto& r = plan.Rules();
  EXPECT_EQ(r[0].action.kind, FaultAction::Kind::Reject);
  EXPECT_EQ(r[0].action.milliseconds, 3000);
  EXPECT_EQ(r[1].action.kind, FaultAction::Kind::RetryLater);
  EXPECT_EQ(r[1].action.milliseconds, 250);
  EXPECT_EQ(r[2].action, Kind(FaultAction::Kind::Exit));
  EXPECT_EQ(r[3].call, "*");
  EXPECT_EQ(r[3].action.kind, FaultAction::Kind::Reject);
  EXPECT_EQ(r[3].action.milliseconds, 1500);
  // Spaces around the equals sign are dropped, so "* " still reads as "*".
  EXPECT_EQ(r[4].call, "*");
  // Only a busy server can be had from the start; a wait needs its length.
  EXPECT_EQ(FaultPlan::Parse(u"*=exit;*=E_FAIL;*=delay:10;ICrmQuery.Open=reject:;ICrmQuery.Open=reject:x;"
                             u"ICrmQuery.Open=reject:600001;ICrmQuery.Open=exit:1")
                .Problems()
                .size(),
            7u);
}

TEST(FaultPlan, ReportsUnreadableRules) {
  const FaultPlan plan = FaultPlan::Parse(
      u"NoDot=E_FAIL;ICrmQuery.Open;ICrmQuery.Open=0xZZ;ICrmQuery.Open#0=E_FAIL;ICrmHost.ContextValue=as:car;"
      u"ICrmQuery.Open[x=E_FAIL; ;ICrmQuery.IsEof=0x8000FFFF");
  // Only the IsEof rule survives. The blank entry between two semicolons is neither a rule nor a
  // problem, which leaves six problems from eight entries.
  EXPECT_EQ(plan.Rules().size(), 1u);
  EXPECT_EQ(plan.Problems().size(), 6u);
}

TEST(FaultPlan, MatchesBySelectorAndCountsTheNthCall) {
  // The plan is not const because Match advances the count. RGUID is call 1, CITY leaves the count
  // alone, Rguid is call 2 and fails, and the next RGUID is call 3 and passes. The NAME rule has
  // no number, so it answers on every call.
  FaultPlan plan = FaultPlan::Parse(u"ICrmQuery.FieldValue[rguid]#2=E_FAIL:zweiter;ICrmQuery.FieldValue[NAME]=null");
  EXPECT_FALSE(plan.Match("ICrmQuery.FieldValue", u"RGUID"));
  EXPECT_FALSE(plan.Match("ICrmQuery.FieldValue", u"CITY"));  // not counted: other selector
  EXPECT_EQ(plan.Match("ICrmQuery.FieldValue", u"Rguid"), Fail(E_FAIL, u"zweiter"));
  EXPECT_FALSE(plan.Match("ICrmQuery.FieldValue", u"RGUID"));
  EXPECT_FALSE(plan.Match("ICrmQuery.Open", u"RGUID"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(plan.Match("ICrmQuery.FieldValue", u"NAME"), Kind(FaultAction::Kind::Null));
}

}  // namespace
