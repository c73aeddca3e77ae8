// Time in a browser: the tick count and the frame pacing on the page's
// clock. A page must give the browser back its thread to show anything, so
// the frame's wait hands it back (the program runs with
// Asyncify, which lets a wait in the middle of a call stack return to the
// browser and resume later).
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/clock.h"
#include "platform/common/frame_pacer.h"

namespace platform {
namespace {

constexpr std::uint64_t micros_per_second = 1'000'000;
// A page waits for the browser's animation frames, whose rate it does not
// choose (60 a second, or as few as 10 on a slow machine): a frame that many
// microseconds late has not stalled.
constexpr std::uint64_t animation_frame_wait = 100'000;

// The page time, in microseconds, of the animation frame being drawn, and of
// the start of the current frame's work.
std::uint64_t shown_us = 0;
double work_start_ms = 0.0;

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

// Hands the thread to the browser until its next animation frame, or in a
// hidden page (where animation frames stop) for 250 ms; the page's handler of
// its hides and shows wakes the wait at once (Module.skywardWake, pre.js).
// Returns the page time of the wake-up.
// clang-format off
EM_JS(double, wait_animation_frame, (), {
  return Asyncify.handleSleep(function(wake) {
    function finish() {
      if (Module.skywardWake !== finish) return;
      Module.skywardWake = null;
      wake(performance.timeOrigin + performance.now());
    }
    Module.skywardWake = finish;
    if (document.hidden) {
      setTimeout(finish, 250);
    } else {
      requestAnimationFrame(finish);
    }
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
// The page hands the thread back to the browser at every frame's wait; a
// short sleep of its own would only suspend the program a second time each
// frame, and break up the frames due together at one animation frame.
void sleep_ms(int /*ms*/) {}

}  // namespace platform

namespace {

std::uint64_t page_micros(double ms) {
  return static_cast<std::uint64_t>(ms * 1000.0);
}

// The pacing's clock: the time of the animation frame being drawn, so that
// every game frame run at one animation frame starts at the same moment.
std::uint64_t shown_now() {
  return platform::shown_us;
}
void wait_until_shown(std::uint64_t moment) {
  while (platform::shown_us < moment) platform::shown_us = page_micros(wait_animation_frame());
}

constinit platform::FramePacer pacer{{platform::micros_per_second, shown_now, wait_until_shown},
                                     platform::animation_frame_wait};

}  // namespace

namespace platform {

void pacing_set_rate(int rate) {
  work_start_ms = page_now_ms();
  shown_us = page_micros(work_start_ms);
  pacer.set_rate(rate);
}

// Frames run on the timeline every platform keeps, but the browser shows a
// page only at its animation frames (60, 75, 120 or 144 a second, whatever
// the display does). So each animation frame runs every game frame whose
// moment has come by then, and the page shows the last one: no frame runs
// twice and none is left out, and the game keeps its 76 frames a second on
// any display.
void pace_frame() {
  if (!pacer.started()) {
    pacer.pace();
    return;
  }
  const std::size_t slot = figures.count % figures.work_us.size();
  figures.work_us[slot] = micros(page_now_ms() - work_start_ms);
  pacer.pace();
  work_start_ms = page_now_ms();
  // Late by the animation frame's own lateness and the time since it began.
  const std::uint64_t now_us = page_micros(work_start_ms);
  const std::uint64_t since_shown = now_us > shown_us ? now_us - shown_us : 0;
  figures.late_us[slot] = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(pacer.last_lateness() + since_shown, UINT32_MAX));
  ++figures.count;
}

std::uint64_t paced_frames() {
  return pacer.frames();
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
  return static_cast<double>(pacer.given_up()) / 1000.0;
}
EMSCRIPTEN_KEEPALIVE int skyward_frame_work(std::uint32_t* out, int capacity) {
  return copy_last(platform::figures.work_us, out, capacity);
}
EMSCRIPTEN_KEEPALIVE int skyward_frame_lateness(std::uint32_t* out, int capacity) {
  return copy_last(platform::figures.late_us, out, capacity);
}
}
