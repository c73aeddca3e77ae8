// Time on Linux: the tick count, the high-resolution counter, sleeping and
// the frame pacing, all on the monotonic clock. The pacing's arithmetic is
// the frame pacer's (platform/common/frame_pacer.h); this file gives it the
// clock and the sleep.
#include <SDL.h>
#include <sys/prctl.h>

#include <cerrno>
#include <ctime>

#include "platform/clock.h"
#include "platform/common/frame_pacer.h"

namespace platform {
namespace {

constexpr std::uint64_t nanos_per_second = 1'000'000'000ULL;

std::uint64_t monotonic_nanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * nanos_per_second +
         static_cast<std::uint64_t>(now.tv_nsec);
}

// Sleeps until the monotonic clock reads moment (in nanoseconds).
void sleep_until(std::uint64_t moment) {
  const timespec until{static_cast<time_t>(moment / nanos_per_second),
                       static_cast<long>(moment % nanos_per_second)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

constinit FramePacer pacer{{nanos_per_second, monotonic_nanos, sleep_until}};

}  // namespace

// Milliseconds since the system started, as the game's tick count has always
// been: it does not start with the program, so the random numbers seeded from
// it differ from one run to the next.
std::uint32_t ticks_ms() {
  return static_cast<std::uint32_t>(monotonic_nanos() / 1'000'000ULL);
}
std::uint64_t counter() {
  return monotonic_nanos();
}
std::uint64_t counter_frequency() {
  return nanos_per_second;
}
void sleep_ms(int ms) {
  SDL_Delay(static_cast<Uint32>(ms));
}

void pacing_set_rate(int rate) {
  // The kernel may let a timed sleep run late by the thread's timer slack (50
  // microseconds unless lowered); the frame timeline wants it on time.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  pacer.set_rate(rate);
}

void pace_frame() {
  pacer.pace();
}

std::uint64_t paced_frames() {
  return pacer.frames();
}

}  // namespace platform
