#include "platform/common/frame_timeline.h"

namespace platform {

void FrameTimeline::start(int rate, std::uint64_t now) {
  per_second_ = rate < 0 ? 0 : static_cast<std::uint64_t>(rate) + 1;
  anchor_ = now;
  frame_ = 1;
}

std::uint64_t FrameTimeline::period() const {
  return started() ? units_per_second_ / per_second_ : 0;
}

// Whole seconds and the fraction apart, so the product never overflows
// however long the timeline runs.
std::uint64_t FrameTimeline::moment(std::uint64_t frame) const {
  if (!started()) return anchor_;
  return anchor_ + frame / per_second_ * units_per_second_ +
         frame % per_second_ * units_per_second_ / per_second_;
}

std::uint64_t FrameTimeline::frame_started(std::uint64_t now) {
  const std::uint64_t moment_due = due();
  const std::uint64_t late = now > moment_due ? now - moment_due : 0;
  if (late > stall_.periods * period() + stall_.units) {
    anchor_ = now;
    frame_ = 1;
    return late;
  }
  ++frame_;
  return 0;
}

}  // namespace platform
