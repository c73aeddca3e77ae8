// The desktop's frame pacing on the clock it is given: each frame sleeps to
// its own moment on the timeline, so a late wake-up in one frame is made up
// in the next and the rate stays at exactly rate + 1 frames a second. A frame
// that starts more than one whole period behind its moment (a stall, the
// pause) starts the timeline again from now instead of racing through the
// frames missed.
#pragma once

#include <cstdint>

#include "platform/common/frame_timeline.h"

namespace platform {

// A monotonic clock in units_per_second, and a wait until one of its moments
// (returning at once when the moment has passed).
struct PacingClock {
  std::uint64_t units_per_second = 0;
  std::uint64_t (*now)() = nullptr;
  void (*wait_until)(std::uint64_t moment) = nullptr;
};

class FramePacer {
 public:
  constexpr explicit FramePacer(PacingClock clock)
      : clock_(clock), timeline_(clock.units_per_second, StallRule{1, 0}) {}

  void set_rate(int rate) { timeline_.start(rate, clock_.now()); }
  // Returns when the next frame may start; at once before set_rate().
  void pace();
  // Frames paced so far (for the benchmark's frame-rate figure).
  std::uint64_t frames() const { return frames_; }

 private:
  PacingClock clock_;
  FrameTimeline timeline_;
  std::uint64_t frames_ = 0;
};

}  // namespace platform
