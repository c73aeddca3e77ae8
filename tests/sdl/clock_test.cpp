// The real clock: the monotonic clock in nanoseconds behind the counter and
// the tick count, and frame pacing that sleeps until each frame's moment.
// The pacing's arithmetic is tested on an injected clock
// (tests/platform/frame_timeline_test.cpp), its rate measured by
// bench/clock_bench.cpp; these only check what that arithmetic is given.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/clock.h"

namespace {

TEST(SdlClockTest, CounterIsMonotonicNanosecondsAndTheTickCountFollowsIt) {
  ASSERT_EQ(platform::counter_frequency(), 1'000'000'000U);
  std::uint64_t previous = platform::counter();
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t now = platform::counter();
    ASSERT_GE(now, previous);
    previous = now;
  }
  const std::uint64_t before = platform::counter() / 1'000'000;
  const std::uint32_t ticks = platform::ticks_ms();
  const std::uint64_t after = platform::counter() / 1'000'000;
  EXPECT_GE(ticks, static_cast<std::uint32_t>(before));
  EXPECT_LE(ticks, static_cast<std::uint32_t>(after));
}

// Each paced frame returns no earlier than its moment on the timeline of
// 1/76 s that started when the rate was set: the sleep reaches the moment.
TEST(SdlPacingTest, PacedFramesReachTheirMomentsOnTheTimeline) {
  const std::uint64_t before = platform::counter();
  platform::pacing_set_rate(75);
  const std::uint64_t counted = platform::paced_frames();
  for (std::uint64_t n = 1; n <= 8; ++n) {
    platform::pace_frame();
    EXPECT_GE(platform::counter() - before, n * 1'000'000'000 / 76) << "frame " << n;
  }
  EXPECT_EQ(platform::paced_frames(), counted + 8);
}

}  // namespace
