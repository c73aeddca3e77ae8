// The pointer driven by the mouse, the sticks, the d-pads and the arrow keys:
// the speed curve, the keys' ramp with the time they are held, and the motion
// frame by frame with its sub-pixel remainders. Plain arithmetic shared by
// every input backend; one read a frame, 76 frames a second.
#pragma once

#include "platform/common/viewport.h"
#include "platform/input.h"

namespace platform {

// A stick moves nothing until pushed further than this share of its travel.
constexpr float stick_dead_zone = 0.18F;
// Pixels a frame just past the dead zone and at the end of the travel: full
// push crosses the 640-pixel field in about a second.
constexpr float slowest_speed = 0.1F;
constexpr float fastest_speed = 8.4F;
// A key held this many frames (half a second) pushes as far as a full stick.
constexpr int ramp_frames = 38;

// How far a control pushes along one axis: direction -1, 0 (not pushed) or
// 1, and amount from 0 (just past the dead zone) to 1 (all the way).
struct Push {
  int direction = 0;
  float amount = 0.0F;
};

// A stick axis at deflection -1..1 (values beyond count as the end).
Push stick_push(float deflection);
// The direction along an axis of its two opposite keys (or d-pad buttons):
// -1, 0 (neither or both held) or 1.
inline int direction(bool negative, bool positive) {
  return (positive ? 1 : 0) - (negative ? 1 : 0);
}

// A key (or d-pad) held in direction -1, 0 or 1 for frames_held frames
// before this one.
Push key_push(int direction, int frames_held);
// Pixels a frame for an amount of push; grows with it, 0 to 1.
float pointer_speed(float amount);

// What moves the pointer besides the mouse, in one read.
struct MotionControls {
  float stick_x = 0.0F;  // -1..1, right and down positive
  float stick_y = 0.0F;
  int keys_x = 0;  // arrow keys and d-pads: -1, 0 or 1
  int keys_y = 0;
};

// One axis of the motion: the stronger of the stick and the keys moves the
// position by the speed of its push, whole pixels now and the fraction later.
// The first frame of a push moves at least one pixel, so a tap moves one.
class AxisMotion {
 public:
  // The position after one frame from `from` within 0..limit.
  int step(float stick, int keys, int from, int limit);
  void stop() { *this = AxisMotion{}; }

 private:
  int keys_ = 0;
  int held_ = 0;
  int direction_ = 0;
  float remainder_ = 0.0F;
};

// The pointer of one backend: it follows the mouse while the mouse moves,
// and the other controls, from the cross-hair, while they push.
class Pointer {
 public:
  // The pointer's place for this read. mouse is where the mouse points;
  // mouse_moved that it moved since the previous read.
  PicturePoint read(PicturePoint mouse, bool mouse_moved, const MotionControls& controls,
                    const CrossHair& cross_hair);

 private:
  bool controls_lead_ = false;
  PicturePoint at_;
  AxisMotion x_;
  AxisMotion y_;
};

}  // namespace platform
