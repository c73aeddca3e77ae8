// Turning the game's float positions into pixels, and their bits.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace sky {

// Nearest integer, halves going to the even neighbour (2.5 -> 2, 3.5 -> 4):
// the way every float position becomes a drawing or hit-test position.
inline std::int32_t round_even(float value) {
  return static_cast<std::int32_t>(std::nearbyint(value));
}

// The bits of a float, as the checks of the world and the maths compare them
// (std::bit_cast is missing from the browser build's library).
inline std::uint32_t float_bits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline float float_from_bits(std::uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace sky
