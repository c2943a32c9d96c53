/*
 * Runs the watchdog against the real clock and counts its callbacks: one for a span that overruns
 * its limit, none for a span that is disarmed, re-armed or destroyed in time.
 */
#include "platform/watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using std::chrono::milliseconds;

// Polls every 20 ms for about 5 s at most, so a slow machine delays the test without failing it.
bool WaitFor(const std::atomic<int>& count, int value) {
  for (int i = 0; i < 250 && count.load() < value; ++i) std::this_thread::sleep_for(milliseconds(20));
  return count.load() >= value;
}

TEST(WatchdogTest, RunsOnceForASpanThatOverrunsItsLimitAndNeverForOneEndedInTime) {
  std::atomic<int> overdue{0};
  std::thread::id where;
  platform::Watchdog watchdog([&] {
    where = std::this_thread::get_id();
    // Counted after `where` is written: once the test's thread sees 1, it can read `where` without
    // a race.
    ++overdue;
  });
  watchdog.Arm(milliseconds(10'000));
  watchdog.Disarm();
  watchdog.Arm(milliseconds(30));
  ASSERT_TRUE(WaitFor(overdue, 1));
  std::this_thread::sleep_for(milliseconds(100));
  EXPECT_EQ(overdue.load(), 1) << "once per span";
  EXPECT_NE(where, std::this_thread::get_id());
  watchdog.Disarm();

  // A span re-armed before its limit starts over.
  watchdog.Arm(milliseconds(30));
  watchdog.Arm(milliseconds(10'000));
  std::this_thread::sleep_for(milliseconds(100));
  EXPECT_EQ(overdue.load(), 1);
  watchdog.Disarm();
}

TEST(WatchdogTest, EndsWithItsOwner) {
  std::atomic<int> overdue{0};
  {
    platform::Watchdog watchdog([&] { ++overdue; });
  }
  {
    platform::Watchdog watchdog([&] { ++overdue; });
    watchdog.Arm(milliseconds(10'000));
  }
  EXPECT_EQ(overdue.load(), 0);
}

}  // namespace
