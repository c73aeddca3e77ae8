// The real clock's frame pacing: the requested rate of 75 gives frames 1/76 s
// apart on the monotonic clock.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "platform/clock.h"

namespace {

double monotonic_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Two seconds of frames. A wake-up the machine makes late puts one interval
// over and the next under the period (the timeline is absolute), so the
// median interval is the period whatever else runs beside the test.
TEST(SdlPacingTest, TwoSecondsOfFramesAtRate75Take2sWithin10ms) {
  constexpr int frames = 152;
  platform::pacing_set_rate(75);
  std::vector<double> starts{monotonic_ms()};
  for (int i = 0; i < frames; ++i) {
    platform::pace_frame();
    starts.push_back(monotonic_ms());
  }
  std::vector<double> intervals;
  for (std::size_t i = 1; i < starts.size(); ++i) intervals.push_back(starts[i] - starts[i - 1]);
  std::nth_element(intervals.begin(), intervals.begin() + frames / 2, intervals.end());
  const double median = intervals[frames / 2];
  EXPECT_NEAR(median * frames, 2000.0, 10.0) << "median interval " << median << " ms";
}

}  // namespace
