// Where a 32x32 textured sprite turned about its centre lands on the screen:
// each screen pixel's centre is turned back by the angle to find the texel it
// shows. The float arithmetic decides which texel a pixel at the sprite's
// edge shows, so every painter of textured sprites maps pixels through this
// one rule.
#pragma once

#include <cmath>

namespace platform {

constexpr int texture_size = 32;
// Degrees become radians with this factor, the same one the game uses for
// motion, so a shell's nose points exactly along its flight.
constexpr float degrees_to_radians = 0.0175F;

class Turn {
 public:
  // A sprite with its unrotated top-left corner at (x, y), turned clockwise by
  // degrees.
  Turn(int x, int y, int degrees)
      : c_(std::cos(static_cast<float>(degrees) * degrees_to_radians)),
        s_(std::sin(static_cast<float>(degrees) * degrees_to_radians)),
        centre_x_(static_cast<float>(x) + half),
        centre_y_(static_cast<float>(y) + half) {}

  // The row-major index of the texel shown at screen pixel (sx, sy), or -1
  // where the turned square does not reach.
  int texel(int sx, int sy) const {
    const float dx = static_cast<float>(sx) + 0.5F - centre_x_;
    const float dy = static_cast<float>(sy) + 0.5F - centre_y_;
    const float u = half + dx * c_ + dy * s_;
    const float v = half - dx * s_ + dy * c_;
    if (u < 0.0F || v < 0.0F || u >= texture_size || v >= texture_size) return -1;
    return static_cast<int>(v) * texture_size + static_cast<int>(u);
  }

 private:
  static constexpr float half = texture_size / 2.0F;
  float c_;
  float s_;
  float centre_x_;
  float centre_y_;
};

}  // namespace platform
