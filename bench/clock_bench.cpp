// The real clock's frame pacing at the game's rate, with no frame work in
// between: the rate it keeps (76 frames a second when the sleeps wake on
// time) and the spread of the frame intervals around 1/76 s. The figures
// depend on the machine's load; run it on an otherwise idle machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/clock.h"

namespace {

void BM_PacedFramesAtRate75(benchmark::State& state) {
  constexpr double period_ms = 1000.0 / 76.0;
  std::vector<std::uint64_t> starts;
  starts.reserve(static_cast<std::size_t>(state.max_iterations) + 1);
  platform::pacing_set_rate(75);
  starts.push_back(platform::counter());
  for (auto _ : state) {
    platform::pace_frame();
    starts.push_back(platform::counter());
  }
  const double frequency = static_cast<double>(platform::counter_frequency());
  double worst_ms = 0.0;
  for (std::size_t i = 1; i < starts.size(); ++i) {
    const double interval_ms = static_cast<double>(starts[i] - starts[i - 1]) * 1000.0 / frequency;
    worst_ms = std::max(worst_ms, std::fabs(interval_ms - period_ms));
  }
  const double seconds = static_cast<double>(starts.back() - starts.front()) / frequency;
  state.counters["fps"] = static_cast<double>(starts.size() - 1) / seconds;
  state.counters["worst_off_ms"] = worst_ms;
}
// Ten seconds of frames.
BENCHMARK(BM_PacedFramesAtRate75)->Iterations(760)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
