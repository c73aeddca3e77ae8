// The program as a player runs it (start-up with the launcher, the frame loop,
// shut-down), reporting on exit when each frame started (CLOCK_MONOTONIC, the
// clock bench/run_xvfb.py reads too), so the frame rate and the spread of the
// frame intervals can be taken over any stretch of the run.
#include <time.h>

#include <cstdio>
#include <vector>

#include "game/world.h"
#include "shell/program.h"

namespace {

double monotonic_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace

int main() {
  if (!sky::start_up()) return sky::exit_status();
  std::vector<double> frame_starts;
  frame_starts.reserve(76 * 180);
  double first_frame_end = 0;
  while (sky::game.quit_requested == 0) {
    frame_starts.push_back(monotonic_seconds());
    sky::run_frame();
    if (first_frame_end == 0) first_frame_end = monotonic_seconds();
  }
  sky::shut_down();
  std::fprintf(stderr, "first_frame_end=%.6f frames=%zu\n", first_frame_end, frame_starts.size());
  for (const double start : frame_starts) std::fprintf(stderr, "%.6f\n", start);
  return 0;
}
