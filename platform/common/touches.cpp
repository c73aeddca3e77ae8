#include "platform/common/touches.h"

#include <algorithm>

namespace platform {
namespace {

// The field's middle column: the cannons stand in its two corners.
constexpr int field_middle = 320;

}  // namespace

void Touches::down(std::int64_t finger, PicturePoint at) {
  up(finger);
  const bool left = at.x < field_middle;
  held_.push_back({finger, left});
  (left ? latched_.left : latched_.right) = true;
  latched_.moved = true;
  latched_.at = at;
}

// A finger that slides aims on, but keeps firing from the side it came down
// on: a sliding thumb does not swap cannons halfway across.
bool Touches::move(std::int64_t finger, PicturePoint at) {
  if (std::none_of(held_.begin(), held_.end(), [&](const Finger& f) { return f.id == finger; }))
    return false;
  latched_.moved = true;
  latched_.at = at;
  return true;
}

void Touches::up(std::int64_t finger) {
  std::erase_if(held_, [&](const Finger& f) { return f.id == finger; });
}

Touches::Read Touches::read() {
  Read now = latched_;
  for (const Finger& f : held_) (f.left ? now.left : now.right) = true;
  latched_ = Read{};
  latched_.at = now.at;
  return now;
}

}  // namespace platform
