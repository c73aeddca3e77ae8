// Time in a browser: the tick count, sleeping and the frame pacing on the
// page's clock. A page must give the browser back its thread to show
// anything, so every wait here hands it back (the program runs with
// Asyncify, which lets a wait in the middle of a call stack return to the
// browser and resume later).
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/clock.h"

namespace platform {
namespace {

// Behind by more than this, the timeline starts again from now instead of
// running the frames missed in a burst: after a hidden tab, a slow machine.
constexpr double stall_ms = 100.0;

struct Pacing {
  double period = 0.0;  // milliseconds per frame
  double due = 0.0;     // page time at which the next frame is due
  double shown = 0.0;   // page time of the animation frame being drawn
  std::uint64_t frames = 0;
  double work_start = 0.0;
  double stalled = 0.0;  // timeline time given up at re-anchors, milliseconds
};

Pacing pacing;

// The last frames' figures in microseconds, for the page's benchmark: each
// frame's work (from its start to its pace), and how late it started after
// its moment on the timeline.
struct FrameFigures {
  std::array<std::uint32_t, 1024> work_us{};
  std::array<std::uint32_t, 1024> late_us{};
  std::uint32_t count = 0;
};
FrameFigures figures;

std::uint32_t micros(double ms) {
  return static_cast<std::uint32_t>(std::max(0.0, ms * 1000.0));
}

}  // namespace
}  // namespace platform

// The page's time in milliseconds since the Unix epoch, finer than a
// millisecond, and never going back.
EM_JS(double, page_now_ms, (), { return performance.timeOrigin + performance.now(); });

// Hands the thread to the browser until its next animation frame, or until
// the page is hidden (where animation frames stop), or 250 ms at most.
// Returns the page time of the wake-up.
// clang-format off
EM_JS(double, wait_animation_frame, (), {
  return Asyncify.handleSleep(function(wake) {
    var done = false;
    function finish() {
      if (done) return;
      done = true;
      document.removeEventListener('visibilitychange', finish);
      wake(performance.timeOrigin + performance.now());
    }
    requestAnimationFrame(finish);
    setTimeout(finish, 250);
    document.addEventListener('visibilitychange', finish);
  });
});
// clang-format on

namespace platform {

// Milliseconds of the page's clock: unlike the desktop's, it does not count
// from the system's start, but it differs from one run to the next all the
// same, which is what the random numbers seeded from it need.
std::uint32_t ticks_ms() {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(page_now_ms()));
}
std::uint64_t counter() {
  return static_cast<std::uint64_t>(page_now_ms() * 1000.0);
}
std::uint64_t counter_frequency() {
  return 1'000'000;
}
void sleep_ms(int ms) {
  emscripten_sleep(static_cast<unsigned>(std::max(ms, 0)));
}

void pacing_set_rate(int rate) {
  pacing.period = 1000.0 / static_cast<double>(rate + 1);
  pacing.shown = page_now_ms();
  pacing.due = pacing.shown + pacing.period;
  pacing.work_start = pacing.shown;
}

// Frames run on a fixed timeline of one period each, as on the desktop, but
// the browser shows a page only at its animation frames (60, 75, 120 or 144
// a second, whatever the display does). So each animation frame runs every
// game frame whose moment has come by then, and the page shows the last one:
// no frame runs twice and none is left out, and the game keeps its 76 frames
// a second on any display.
void pace_frame() {
  ++pacing.frames;
  if (pacing.period == 0.0) return;
  const std::size_t slot = figures.count % figures.work_us.size();
  figures.work_us[slot] = micros(page_now_ms() - pacing.work_start);
  pacing.due += pacing.period;
  while (pacing.due > pacing.shown) {
    pacing.shown = wait_animation_frame();
    if (pacing.shown - pacing.due > stall_ms) {
      pacing.stalled += pacing.shown - pacing.due;
      pacing.due = pacing.shown;
    }
  }
  pacing.work_start = page_now_ms();
  figures.late_us[slot] = micros(pacing.work_start - pacing.due);
  ++figures.count;
}

std::uint64_t paced_frames() {
  return pacing.frames;
}

}  // namespace platform

// For the page's figures and tests: the frames paced so far, the time the
// timeline gave up after stalls, and the figures of the last frames (oldest
// first) copied into a buffer.
namespace {

int copy_last(const std::array<std::uint32_t, 1024>& ring, std::uint32_t* out, int capacity) {
  const std::uint32_t count = platform::figures.count;
  const auto kept = static_cast<int>(std::min<std::uint32_t>(count, ring.size()));
  const int n = std::min(kept, capacity);
  for (int i = 0; i < n; ++i) {
    out[i] = ring[(count - static_cast<std::uint32_t>(n - i)) % ring.size()];
  }
  return n;
}

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE double skyward_paced_frames() {
  return static_cast<double>(platform::paced_frames());
}
EMSCRIPTEN_KEEPALIVE double skyward_stalled_ms() {
  return platform::pacing.stalled;
}
EMSCRIPTEN_KEEPALIVE int skyward_frame_work(std::uint32_t* out, int capacity) {
  return copy_last(platform::figures.work_us, out, capacity);
}
EMSCRIPTEN_KEEPALIVE int skyward_frame_lateness(std::uint32_t* out, int capacity) {
  return copy_last(platform::figures.late_us, out, capacity);
}
}
