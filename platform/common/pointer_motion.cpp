#include "platform/common/pointer_motion.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// The speed grows with the square of the push: fine placement over most of
// the stick's travel, full speed only at its end.
constexpr float curve_power = 2.0F;

int clamp_to(int value, int limit) {
  return std::clamp(value, 0, std::max(limit, 0));
}

}  // namespace

Push stick_push(float deflection) {
  const float size = std::min(std::fabs(deflection), 1.0F);
  // NaN fails every comparison and pushes nowhere.
  if (!(size >= stick_dead_zone)) return {};
  return {deflection < 0.0F ? -1 : 1, (size - stick_dead_zone) / (1.0F - stick_dead_zone)};
}

Push key_push(int direction, int frames_held) {
  if (direction == 0) return {};
  const float amount =
      static_cast<float>(std::clamp(frames_held, 0, ramp_frames)) / static_cast<float>(ramp_frames);
  return {direction < 0 ? -1 : 1, amount};
}

float pointer_speed(float amount) {
  const float a = std::clamp(amount, 0.0F, 1.0F);
  return slowest_speed + (fastest_speed - slowest_speed) * std::pow(a, curve_power);
}

int AxisMotion::step(float stick, int keys, int from, int limit) {
  held_ = keys != 0 && keys == keys_ ? held_ + 1 : 0;
  keys_ = keys;
  const Push by_stick = stick_push(stick);
  const Push by_keys = key_push(keys, held_);
  const Push push =
      by_keys.direction != 0 && (by_stick.direction == 0 || by_keys.amount > by_stick.amount)
          ? by_keys
          : by_stick;
  if (push.direction == 0) {
    direction_ = 0;
    remainder_ = 0.0F;
    return from;
  }
  const float speed = pointer_speed(push.amount);
  if (push.direction != direction_) {
    remainder_ = static_cast<float>(push.direction) * std::max(1.0F, speed);
  } else {
    remainder_ += static_cast<float>(push.direction) * speed;
  }
  direction_ = push.direction;
  const float whole = std::trunc(remainder_);
  remainder_ -= whole;
  const int to = from + static_cast<int>(whole);
  // At a limit the remainder goes: pushing on there stores no travel that
  // would have to be undone before the pointer comes back.
  if (to != clamp_to(to, limit)) remainder_ = 0.0F;
  return clamp_to(to, limit);
}

PicturePoint Pointer::read(PicturePoint mouse, bool mouse_moved, const MotionControls& controls,
                           const CrossHair& cross_hair) {
  if (mouse_moved) {
    controls_lead_ = false;
    x_.stop();
    y_.stop();
    return mouse;
  }
  const PicturePoint to{x_.step(controls.stick_x, controls.keys_x, cross_hair.x, cross_hair.max_x),
                        y_.step(controls.stick_y, controls.keys_y, cross_hair.y, cross_hair.max_y)};
  if (to.x != cross_hair.x || to.y != cross_hair.y) {
    controls_lead_ = true;
    at_ = to;
  }
  return controls_lead_ ? at_ : mouse;
}

}  // namespace platform
