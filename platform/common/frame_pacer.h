// The frame pacing of every platform on the clock it is given: each frame
// waits for its own moment on the timeline, so a late wake-up in one frame is
// made up in the next and the rate stays at exactly rate + 1 frames a second.
// A frame that starts later than the stall rule allows (a stall, the pause, a
// hidden page) starts the timeline again from then instead of racing through
// the frames missed. The platforms differ only in their clock, their wait and
// how coarse that wait is: the desktop and the headless twin wait to the
// moment itself; a page can only wait for the browser's next animation frame.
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

// A frame more than one period behind its moment, and more than the wait's own
// coarseness (in the clock's units), has stalled.
constexpr StallRule stall_rule(std::uint64_t wait_coarseness) {
  return StallRule{1, wait_coarseness};
}

class FramePacer {
 public:
  constexpr explicit FramePacer(PacingClock clock, std::uint64_t wait_coarseness = 0)
      : clock_(clock), timeline_(clock.units_per_second, stall_rule(wait_coarseness)) {}

  void set_rate(int rate) { timeline_.start(rate, clock_.now()); }
  bool started() const { return timeline_.started(); }
  // Returns when the next frame may start; at once before set_rate().
  void pace();
  // Frames paced so far (for the benchmark's frame-rate figure).
  std::uint64_t frames() const { return frames_; }
  // How late the last frame started after its moment, and the time the
  // timeline has given up at its restarts, in the clock's units.
  std::uint64_t last_lateness() const { return last_lateness_; }
  std::uint64_t given_up() const { return given_up_; }

 private:
  PacingClock clock_;
  FrameTimeline timeline_;
  std::uint64_t frames_ = 0;
  std::uint64_t last_lateness_ = 0;
  std::uint64_t given_up_ = 0;
};

}  // namespace platform
