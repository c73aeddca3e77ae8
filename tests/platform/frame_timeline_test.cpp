// The frame pacing's arithmetic on an injected clock: the period, the
// absolute timeline that makes up a late wake-up in the next frame, and the
// restart after a stall, for the desktop's pacer and for the other stall
// rules the timeline serves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/common/frame_pacer.h"
#include "platform/common/frame_timeline.h"

namespace {

using platform::FramePacer;
using platform::FrameTimeline;
using platform::StallRule;

constexpr std::uint64_t second = 1'000'000'000;  // the desktop's clock counts nanoseconds
constexpr std::uint64_t start = 7 * second;
constexpr std::uint64_t period_76 = second / 76;  // 13157894 ns

// A clock that stands still while a frame works and jumps to the end of
// each wait, oversleeping by what the test asks.
struct FakeClock {
  std::uint64_t now = start;
  std::uint64_t oversleep = 0;
  std::vector<std::uint64_t> waits;
};
FakeClock fake;

std::uint64_t fake_now() {
  return fake.now;
}
void fake_wait(std::uint64_t moment) {
  fake.waits.push_back(moment);
  if (fake.now < moment) fake.now = moment + fake.oversleep;
  fake.oversleep = 0;
}

class FramePacerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = FakeClock{};
    pacer_.set_rate(75);
  }
  // The moment of frame n of a timeline of rate 75 started at from.
  static std::uint64_t moment(std::uint64_t n, std::uint64_t from = start) {
    return from + n * second / 76;
  }

  FramePacer pacer_{{second, fake_now, fake_wait}};
};

// The rate R gives R + 1 frames a second, exactly: the moments are
// fractions of the second, not a rounded period added up.
TEST_F(FramePacerTest, RateGivesFramesOneOverRatePlusOneSecondsApart) {
  struct Case {
    int rate;
    int frames;
    std::uint64_t first_wait;
    std::uint64_t after_frames;
  };
  const Case cases[] = {
      {75, 76, start + period_76, start + second},
      {75, 76 * 3600, start + period_76, start + 3600 * second},  // an hour, no drift
      {59, 60, start + second / 60, start + second},
      {0, 3, start + second, start + 3 * second},
  };
  for (const Case& c : cases) {
    fake = FakeClock{};
    pacer_.set_rate(c.rate);
    for (int i = 0; i < c.frames; ++i) pacer_.pace();
    EXPECT_EQ(fake.waits.front(), c.first_wait) << "rate " << c.rate;
    EXPECT_EQ(fake.now, c.after_frames) << "rate " << c.rate;
  }
}

// A wake-up 3 ms late does not move the timeline: the next frame waits for
// its own moment, so that interval is 3 ms short.
TEST_F(FramePacerTest, LateWakeUpIsMadeUpInTheNextFrame) {
  pacer_.pace();
  fake.oversleep = 3'000'000;
  pacer_.pace();
  EXPECT_EQ(fake.now, moment(2) + 3'000'000);
  pacer_.pace();
  EXPECT_EQ(fake.now, moment(3));
  EXPECT_EQ(fake.waits, (std::vector<std::uint64_t>{moment(1), moment(2), moment(3)}));
}

// A frame that starts up to one whole period behind its moment is made up
// on the same timeline; more than that, and the timeline starts again from
// the frame's start instead of running the frames missed without waiting.
TEST_F(FramePacerTest, FrameMoreThanAPeriodBehindRestartsTheTimeline) {
  struct Case {
    std::uint64_t behind;
    bool restarts;
  };
  const Case cases[] = {
      {period_76 / 2, false},
      {period_76, false},
      {period_76 + 1, true},
      {10 * second, true},  // a stall of ten seconds
  };
  for (const Case& c : cases) {
    fake = FakeClock{};
    pacer_.set_rate(75);
    pacer_.pace();
    fake.now = moment(2) + c.behind;  // frame 2's work ran long
    pacer_.pace();
    pacer_.pace();
    const std::uint64_t expected = c.restarts ? moment(1, moment(2) + c.behind) : moment(3);
    EXPECT_EQ(fake.waits.back(), expected) << "behind by " << c.behind;
    EXPECT_EQ(fake.now, expected) << "behind by " << c.behind;
  }
}

TEST_F(FramePacerTest, CountsEveryFrameAndWaitsForNoneBeforeARateIsSet) {
  FramePacer unset{{second, fake_now, fake_wait}};
  fake = FakeClock{};
  unset.pace();
  unset.pace();
  EXPECT_EQ(unset.frames(), 2U);
  EXPECT_TRUE(fake.waits.empty());
  unset.set_rate(-1);
  unset.pace();
  EXPECT_TRUE(fake.waits.empty());
}

// A page waits only for the browser's animation frames, here 60 a second:
// the frames due by an animation frame all run at it, so the game keeps its
// 76 frames a second on a display of 60, and the timeline restarts only
// after a real stall (a hidden page shows no animation frames), giving that
// time up. The lateness of each frame is what the page reports.
namespace coarse {
constexpr std::uint64_t micros = 1'000'000;
constexpr std::uint64_t animation_frame = micros / 60;
std::uint64_t now = 0;
std::uint64_t hidden_until = 0;
std::uint64_t clock_now() {
  return now;
}
void next_animation_frame(std::uint64_t moment) {
  while (now < moment)
    now = std::max(now / animation_frame + 1, hidden_until / animation_frame) * animation_frame;
}
}  // namespace coarse

TEST(CoarseWaitPacerTest, KeepsTheRateOnAnimationFramesAndRestartsOnlyAfterAStall) {
  coarse::now = 0;
  coarse::hidden_until = 0;
  FramePacer pacer{{coarse::micros, coarse::clock_now, coarse::next_animation_frame}, 100'000};
  pacer.set_rate(75);
  std::uint64_t most_late = 0;
  while (coarse::now < 10 * coarse::micros) {
    pacer.pace();
    most_late = std::max(most_late, pacer.last_lateness());
  }
  EXPECT_NEAR(static_cast<double>(pacer.frames()), 760.0, 1.0);
  EXPECT_EQ(pacer.given_up(), 0U);
  EXPECT_LT(most_late, coarse::animation_frame);

  // Two seconds hidden: the frames still due at the last animation frame run,
  // then the next one waits across the hide.
  coarse::hidden_until = coarse::now + 2 * coarse::micros;
  while (pacer.given_up() == 0 && coarse::now < 20 * coarse::micros) pacer.pace();
  EXPECT_GT(pacer.given_up(), coarse::micros);
  const std::uint64_t frames = pacer.frames();
  const std::uint64_t resumed = coarse::now;
  while (coarse::now < resumed + coarse::micros) pacer.pace();
  EXPECT_NEAR(static_cast<double>(pacer.frames() - frames), 76.0, 1.0);
}

// The timeline's other stall rules, and the one every pacer uses: one period
// and the wait's coarseness. The time given up is reported.
TEST(FrameTimelineTest, StallRuleSetsHowLateAFrameMayStart) {
  struct Case {
    const char* rule_name;
    StallRule rule;
    std::uint64_t late;
    std::uint64_t given_up;
  };
  constexpr std::uint64_t ms = 1000;  // a clock in microseconds
  const Case cases[] = {
      {"any lateness", {0, 0}, 0, 0},
      {"any lateness", {0, 0}, 1, 1},
      {"100 ms", {0, 100 * ms}, 100 * ms, 0},
      {"100 ms", {0, 100 * ms}, 100 * ms + 1, 100 * ms + 1},
      {"two periods and 1 ms", {2, ms}, 2 * (1'000'000 / 76) + ms, 0},
      {"two periods and 1 ms",
       {2, ms},
       2 * (1'000'000 / 76) + ms + 1,
       2 * (1'000'000 / 76) + ms + 1},
      {"the pacers' rule, a wait of 100 ms", platform::stall_rule(100 * ms),
       1'000'000 / 76 + 100 * ms, 0},
      {"the pacers' rule, a wait of 100 ms", platform::stall_rule(100 * ms),
       1'000'000 / 76 + 100 * ms + 1, 1'000'000 / 76 + 100 * ms + 1},
  };
  for (const Case& c : cases) {
    FrameTimeline timeline(1'000'000, c.rule);
    timeline.start(75, 0);
    const std::uint64_t due = timeline.due();
    EXPECT_EQ(timeline.frame_started(due + c.late), c.given_up) << c.rule_name << ", " << c.late;
    const std::uint64_t next = c.given_up != 0 ? due + c.late + 13157 : 26315;
    EXPECT_EQ(timeline.due(), next) << c.rule_name << ", " << c.late;
  }
}

}  // namespace
