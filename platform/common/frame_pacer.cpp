/*
 * Waits until a frame is due, then reads the clock again, because the timeline needs its real
 * start.
 */
#include "platform/common/frame_pacer.h"

namespace platform {

void FramePacer::pace() {
  ++frames_;
  if (!timeline_.started()) return;
  const std::uint64_t due = timeline_.due();
  clock_.wait_until(due);
  const std::uint64_t now = clock_.now();
  last_lateness_ = now > due ? now - due : 0;
  given_up_ += timeline_.frame_started(now);
}

}  // namespace platform
