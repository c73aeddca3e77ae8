#include "platform/common/frame_pacer.h"

namespace platform {

void FramePacer::pace() {
  ++frames_;
  if (!timeline_.started()) return;
  clock_.wait_until(timeline_.due());
  timeline_.frame_started(clock_.now());
}

}  // namespace platform
