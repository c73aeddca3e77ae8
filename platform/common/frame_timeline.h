// The frame pacing's timeline: frames start 1/(rate + 1) s apart on a clock
// the backend reads, counted in whatever units that clock counts. It is only
// arithmetic: the backend waits in its own way (a sleep, the browser's
// animation frames, a test clock that jumps) and tells the timeline when a
// frame started. The moments are kept as exact fractions of a second from
// the timeline's start, so a period that does not divide the second evenly
// does not drift, and a frame that starts late does not move the frames
// after it.
#pragma once

#include <cstdint>

namespace platform {

// How far behind its moment a frame may start before the timeline gives up
// the frames missed and starts again from that frame, instead of running
// them in a burst: whole periods plus a fixed time in the clock's units.
struct StallRule {
  std::uint64_t periods = 0;
  std::uint64_t units = 0;
};

class FrameTimeline {
 public:
  constexpr FrameTimeline(std::uint64_t units_per_second, StallRule stall)
      : units_per_second_(units_per_second), stall_(stall) {}

  // Starts the timeline at now; the first frame is due one period later. A
  // rate below 0 stops the pacing.
  void start(int rate, std::uint64_t now);
  bool started() const { return per_second_ != 0; }
  // One period, rounded down to the clock's unit.
  std::uint64_t period() const;
  // The moment the next frame is due.
  std::uint64_t due() const { return moment(frame_); }
  // The frame due started at now: the timeline moves on to the next one. A
  // frame later than the stall rule allows becomes frame 0 of a new timeline
  // at now; the time given up is returned (0 when the timeline was kept).
  std::uint64_t frame_started(std::uint64_t now);

 private:
  std::uint64_t moment(std::uint64_t frame) const;

  std::uint64_t units_per_second_;
  StallRule stall_;
  std::uint64_t per_second_ = 0;  // frames a second, rate + 1; 0 when not paced
  std::uint64_t anchor_ = 0;      // the moment of frame 0
  std::uint64_t frame_ = 1;       // the frame due next, counted from the anchor
};

}  // namespace platform
