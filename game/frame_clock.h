// The tick count the timed phases see. It is read once a frame, after the
// pause of the keys' step, so that every test of one frame sees the same
// moment (and the time spent paused), and so that a recorded game can give
// the frame the moment it had.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace sky {

void set_frame_clock(std::uint32_t ms);
std::uint32_t frame_clock();

// As platform::deadline_in and platform::phase_over, on the frame's moment.
inline platform::Deadline deadline_in(std::int32_t ms) {
  return static_cast<platform::Deadline>(frame_clock() + static_cast<std::uint32_t>(ms));
}
inline bool phase_over(platform::Deadline deadline, std::int32_t length) {
  return platform::past(frame_clock(), deadline, length);
}

}  // namespace sky
