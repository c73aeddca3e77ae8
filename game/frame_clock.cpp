/*
 * Stores one tick count and returns it unchanged.
 */
#include "game/frame_clock.h"

namespace sky {
namespace {

// 0 until first set.
std::uint32_t now_ms = 0;

}  // namespace

void set_frame_clock(std::uint32_t ms) {
  now_ms = ms;
}

std::uint32_t frame_clock() {
  return now_ms;
}

}  // namespace sky
