// The clock of the Windows program: the performance counter, and frame waits
// on a high-resolution waitable timer. Windows' plain sleeps end on its
// scheduler's tick, 15.6 ms unless something asked for a finer one, which
// would make 76 frames a second impossible. The pacing itself is the frame
// pacer's (platform/common/frame_pacer.h); this file gives it the clock and
// the sleep.
#include <SDL.h>
#include <windows.h>

#include "platform/clock.h"
#include "platform/common/frame_pacer.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace platform {
namespace {

constexpr std::uint64_t nanos_per_second = 1'000'000'000ULL;

std::uint64_t monotonic_nanos() {
  static const std::uint64_t frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return static_cast<std::uint64_t>(f.QuadPart);
  }();
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  const auto ticks = static_cast<std::uint64_t>(now.QuadPart);
  return ticks / frequency * nanos_per_second + ticks % frequency * nanos_per_second / frequency;
}

// A high-resolution timer where Windows has one (Windows 10 1803 and later);
// elsewhere a plain one, with the scheduler's tick asked down to 1 ms for as
// long as the program runs.
HANDLE frame_timer() {
  static const HANDLE timer = [] {
    HANDLE made = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                         TIMER_ALL_ACCESS);
    if (made != nullptr) return made;
    timeBeginPeriod(1);
    return CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  }();
  return timer;
}

// Sleeps until the counter reads moment (in nanoseconds).
void sleep_until(std::uint64_t moment) {
  const std::uint64_t now = monotonic_nanos();
  if (moment <= now) return;
  // A negative due time is relative, in units of 100 ns.
  LARGE_INTEGER due{};
  due.QuadPart = -static_cast<LONGLONG>((moment - now) / 100);
  const HANDLE timer = frame_timer();
  if (timer != nullptr && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
    WaitForSingleObject(timer, INFINITE);
  } else {
    Sleep(static_cast<DWORD>((moment - now) / 1'000'000ULL));
  }
}

constinit FramePacer pacer{{nanos_per_second, monotonic_nanos, sleep_until}};

}  // namespace

// Milliseconds since the system started, as the game's tick count has always
// been: it does not start with the program, so the random numbers seeded from
// it differ from one run to the next.
std::uint32_t ticks_ms() {
  return static_cast<std::uint32_t>(GetTickCount64());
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
  frame_timer();
  pacer.set_rate(rate);
}

void pace_frame() {
  pacer.pace();
}

std::uint64_t paced_frames() {
  return pacer.frames();
}

}  // namespace platform
