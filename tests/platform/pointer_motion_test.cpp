// The pointer's motion by stick and keys, in numbers: the dead zone, one
// pixel at a time just past it, about 8.4 pixels a frame at full push (640
// pixels in about a second at 76 frames a second), the keys' ramp, and the
// cross-hair's reach.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/common/pointer_motion.h"

namespace {

using platform::AxisMotion;
using platform::MotionControls;
using platform::PicturePoint;
using platform::Pointer;

constexpr int far_limit = 100000;

// Positions after each frame of a stick held at deflection, from 0.
std::vector<int> stick_track(float deflection, int frames, int from = 0, int limit = far_limit) {
  AxisMotion axis;
  std::vector<int> track;
  for (int f = 0; f < frames; ++f) {
    from = axis.step(deflection, 0, from, limit);
    track.push_back(from);
  }
  return track;
}

// Positions after each frame of a key held (1) or not (0) frame by frame.
std::vector<int> key_track(const std::vector<int>& keys, int from = 0, int limit = far_limit) {
  AxisMotion axis;
  std::vector<int> track;
  for (const int k : keys) {
    from = axis.step(0.0F, k, from, limit);
    track.push_back(from);
  }
  return track;
}

TEST(PointerMotionTest, StickMovesNothingInsideTheDeadZone) {
  const float inside[] = {0.0F,   0.05F,   -0.1F,
                          0.179F, -0.179F, std::numeric_limits<float>::quiet_NaN()};
  for (const float d : inside) {
    EXPECT_EQ(platform::stick_push(d).direction, 0) << d;
    EXPECT_EQ(stick_track(d, 200, 300).back(), 300) << d;
  }
  EXPECT_EQ(platform::stick_push(0.18F).direction, 1);
  EXPECT_EQ(platform::stick_push(-0.18F).direction, -1);
}

// Just past the dead zone the pointer moves one pixel at once, then one
// pixel every ten frames: never two in a frame, slow enough to stop on the
// pixel wanted.
TEST(PointerMotionTest, JustPastTheDeadZoneMovesOnePixelAtATime) {
  const std::vector<int> track = stick_track(0.181F, 100);
  EXPECT_EQ(track[0], 1);
  int previous = 0;
  for (const int x : track) {
    EXPECT_LE(x - previous, 1);
    previous = x;
  }
  EXPECT_GE(track.back(), 10);
  EXPECT_LE(track.back(), 12);
  EXPECT_EQ(stick_track(-0.181F, 1, 300)[0], 299);
}

TEST(PointerMotionTest, FullPushCrossesTheFieldInAboutASecond) {
  EXPECT_FLOAT_EQ(platform::pointer_speed(1.0F), 8.4F);
  EXPECT_FLOAT_EQ(platform::pointer_speed(0.0F), 0.1F);
  for (const float d : {1.0F, 1.5F, std::numeric_limits<float>::infinity()}) {
    const std::vector<int> track = stick_track(d, 76);
    EXPECT_EQ(track[0], 8) << d;
    EXPECT_EQ(track[6], 58) << d;    // the fractions add up: 7 x 8.4 = 58.8
    EXPECT_EQ(track[75], 638) << d;  // 76 frames: 640 pixels less two
  }
  EXPECT_EQ(stick_track(-1.0F, 76, 638)[75], 0);
}

TEST(PointerMotionTest, SpeedGrowsWithThePush) {
  float previous = 0.0F;
  for (int i = 0; i <= 100; ++i) {
    const float speed = platform::pointer_speed(static_cast<float>(i) / 100.0F);
    EXPECT_GT(speed, previous) << i;
    previous = speed;
  }
  // Half way along the stick's travel beyond the dead zone: a quarter of the
  // extra speed, for fine aiming over most of the travel.
  EXPECT_NEAR(platform::pointer_speed(0.5F), 2.175F, 1e-4F);
  int previous_distance = 0;
  for (const float d : {0.2F, 0.3F, 0.5F, 0.7F, 0.9F, 1.0F}) {
    const int distance = stick_track(d, 76).back();
    EXPECT_GT(distance, previous_distance) << d;
    previous_distance = distance;
  }
}

// A key tapped for a frame moves one pixel; held, it speeds up to full speed
// in 38 frames, half a second.
TEST(PointerMotionTest, KeysRampUpWithTheTimeHeld) {
  EXPECT_EQ(key_track({1, 0, 0, 0}, 100), (std::vector<int>{101, 101, 101, 101}));
  EXPECT_EQ(key_track({-1, 0, -1, 0}, 100), (std::vector<int>{99, 99, 98, 98}));
  // A player's tap of 80 ms, six frames, still moves a single pixel.
  EXPECT_EQ(key_track({1, 1, 1, 1, 1, 1, 0}).back(), 1);

  const std::vector<int> held = key_track(std::vector<int>(80, 1));
  std::vector<int> steps{held[0]};
  for (std::size_t f = 1; f < held.size(); ++f) steps.push_back(held[f] - held[f - 1]);
  for (std::size_t f = 1; f < steps.size(); ++f) EXPECT_GE(steps[f] + 1, steps[f - 1]) << f;
  EXPECT_LT(steps[20], 8);
  for (std::size_t f = 38; f < steps.size(); ++f) {
    EXPECT_GE(steps[f], 8) << f;
    EXPECT_LE(steps[f], 9) << f;
  }
  EXPECT_EQ(platform::key_push(1, 38).amount, 1.0F);
  EXPECT_EQ(platform::key_push(1, 1000).amount, 1.0F);
  EXPECT_EQ(platform::key_push(-1, 0).amount, 0.0F);
  // A change of direction starts the ramp again.
  EXPECT_EQ(key_track({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1}, 100).back(),
            key_track({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 100).back() - 1);
}

// The stronger of the stick and the keys moves the pointer.
TEST(PointerMotionTest, StrongerOfStickAndKeysWins) {
  AxisMotion axis;
  EXPECT_EQ(axis.step(1.0F, -1, 300, far_limit), 308);  // full stick over a fresh key
  AxisMotion other;
  int x = 300;
  for (int f = 0; f < 40; ++f) x = other.step(0.3F, -1, x, far_limit);
  EXPECT_LT(x, 300);  // a key held long enough beats a small push
}

// Stick and keys stay within the reach: pushing on at a limit stores no travel,
// so the way back starts at once.
TEST(PointerMotionTest, MotionStaysWithinTheReach) {
  struct Case {
    float stick;
    int from, limit, frames, end;
  };
  const Case cases[] = {
      {1.0F, 600, 608, 100, 608}, {-1.0F, 5, 608, 100, 0}, {1.0F, 310, 320, 100, 320},
      {1.0F, 0, 0, 10, 0},        {1.0F, 5, -3, 10, 0},  // no reach at all
  };
  for (const Case& c : cases) {
    AxisMotion axis;
    int x = c.from;
    for (int f = 0; f < c.frames; ++f) x = axis.step(c.stick, 0, x, c.limit);
    EXPECT_EQ(x, c.end) << c.from << " to " << c.limit;
    if (c.limit > 0) {
      const int back = axis.step(-c.stick, 0, x, c.limit);
      EXPECT_EQ(std::abs(back - x), 8) << c.from << " to " << c.limit;
    }
  }
}

// The pointer follows the mouse when it moved, the controls while they push,
// and stays where the last of them left it.
TEST(PointerMotionTest, PointerFollowsWhicheverMovedLast) {
  Pointer pointer;
  const MotionControls still;
  MotionControls right;
  right.stick_x = 1.0F;
  struct Step {
    PicturePoint mouse;
    bool moved;
    const MotionControls* controls;
    PicturePoint cross_hair;
    PicturePoint expected;
  };
  const Step steps[] = {
      {{639, 479}, true, &still, {288, 100}, {639, 479}},  // beyond the reach: the game clamps
      {{639, 479}, false, &still, {608, 320}, {639, 479}},
      {{639, 479}, true, &right, {608, 320}, {639, 479}},   // the mouse moved: it leads
      {{639, 479}, false, &right, {608, 320}, {639, 479}},  // at the limit already
      {{639, 479}, false, &still, {608, 320}, {639, 479}},
      {{100, 200}, true, &still, {608, 320}, {100, 200}},
      {{100, 200}, false, &right, {100, 200}, {108, 200}},
      {{100, 200}, false, &still, {108, 200}, {108, 200}},  // stays where the stick left it
      {{400, 10}, false, &still, {108, 200}, {108, 200}},   // the mouse's place changed, unmoved
      {{400, 10}, true, &right, {108, 200}, {400, 10}},
  };
  for (const Step& s : steps) {
    const PicturePoint at =
        pointer.read(s.mouse, s.moved, *s.controls, {s.cross_hair.x, s.cross_hair.y, 608, 320});
    EXPECT_EQ(at.x, s.expected.x) << s.mouse.x << "," << s.mouse.y;
    EXPECT_EQ(at.y, s.expected.y) << s.mouse.x << "," << s.mouse.y;
  }
}

}  // namespace
