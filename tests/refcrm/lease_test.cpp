// The local server's lease: its length as the setting gives it, how often it is looked at, and the
// clock that every call and every new object sets back.
#include "refcrm/lease.h"

#include <gtest/gtest.h>

#include <thread>

#include "crm/crm_interfaces.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "refcrm/class_factory.h"
#include "tests/support/refcrm_environment.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(LeaseTest, LengthComesFromWholeSecondsOrIsTheDefault) {
  struct Case {
    std::optional<std::u16string> setting;
    milliseconds length;
  };
  const Case cases[] = {
      {std::nullopt, refcrm::kDefaultLeaseLength},
      {u"", refcrm::kDefaultLeaseLength},
      {u"2", seconds(2)},
      {u"0030", seconds(30)},
      {u"86400", seconds(86400)},
      {u"86401", refcrm::kDefaultLeaseLength},
      {u"0", refcrm::kDefaultLeaseLength},
      {u"-5", refcrm::kDefaultLeaseLength},
      {u"1.5", refcrm::kDefaultLeaseLength},
      {u" 2", refcrm::kDefaultLeaseLength},
      {u"99999999999999999999", refcrm::kDefaultLeaseLength},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refcrm::LeaseLength(c.setting), c.length)
        << (c.setting ? std::string(c.setting->begin(), c.setting->end()) : "<unset>");
  }
  EXPECT_EQ(refcrm::kDefaultLeaseLength, std::chrono::minutes(6));
}

TEST(LeaseTest, IsLookedAtFourTimesPerLengthWithinBounds) {
  EXPECT_EQ(refcrm::LeaseCheckPeriod(seconds(2)), milliseconds(500));
  EXPECT_EQ(refcrm::LeaseCheckPeriod(seconds(20)), seconds(5));
  EXPECT_EQ(refcrm::LeaseCheckPeriod(seconds(1)), milliseconds(250));
  EXPECT_EQ(refcrm::LeaseCheckPeriod(milliseconds(100)), milliseconds(250));
  EXPECT_EQ(refcrm::LeaseCheckPeriod(refcrm::kDefaultLeaseLength), seconds(10));
}

TEST(LeaseTest, LineNamesTheSilenceAndWhatWasAlive) {
  EXPECT_EQ(refcrm::LeaseLine(milliseconds(2250), 3), R"({"lease":{"quiet_ms":2250,"live":3}})");
}

// The clock is set back by a new object and by a call, at the call's end: a call the server held for long
// is no silence of its client's.
TEST(LeaseTest, NewObjectsAndCallsEndTheSilence) {
  constexpr milliseconds kSilence(60);
  constexpr milliseconds kHeld(120);
  RefcrmEnvironment environment;
  environment.SetFaults("ICrmApplication.Logon=delay:" + std::to_string(kHeld.count()));

  refcrm::NoteActivity();
  std::this_thread::sleep_for(kSilence);
  EXPECT_GE(refcrm::SinceLastActivity(), kSilence);
  ComPtr<ICrmApplication> app;
  ASSERT_EQ(refcrm::CreateApplication(nullptr, kIidOf<ICrmApplication>, app.ReceiveVoid()), S_OK);
  EXPECT_LT(refcrm::SinceLastActivity(), kSilence);

  std::this_thread::sleep_for(kSilence);
  ASSERT_EQ(app->Logon(VARIANT_TRUE, 0, 0, 0, 0), S_OK);
  EXPECT_LT(refcrm::SinceLastActivity(), kHeld) << "the held call's end counts";
}

}  // namespace
