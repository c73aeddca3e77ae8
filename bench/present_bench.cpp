// The cost of presenting on the headless platform's frame buffer: an
// attract-page frame with its changed tiles scaled, and the whole picture
// scaled (as after a resize), into picture areas of the sizes that full
// screen gives on common desktops.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/headless_start.h"
#include "platform/common/frame_tiles.h"
#include "platform/common/scaler.h"
#include "platform/common/viewport.h"
#include "platform/pictures.h"
#include "shell/program.h"

namespace {

using platform::Pixel;
using platform::Rect;

struct Target {
  explicit Target(int width, int height)
      : width(width), pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    scaler.set_area(platform::picture_area(width, height));
  }
  int width;
  std::vector<Pixel> pixels;
  platform::Scaler scaler;
};

// Desktop sizes by index: 640x480, 1280x960, 1920x1080, 3840x2160.
Target target_for(int index) {
  constexpr int sizes[][2] = {{640, 480}, {1280, 960}, {1920, 1080}, {3840, 2160}};
  return Target(sizes[index][0], sizes[index][1]);
}

void BM_ScaleWholePicture(benchmark::State& state) {
  Target t = target_for(static_cast<int>(state.range(0)));
  const auto frame = platform::frame_buffer();
  for (auto _ : state) {
    t.scaler.scale(frame, Rect{0, 0, platform::screen_width, platform::screen_height},
                   t.pixels.data(), t.width * 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScaleWholePicture)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// One attract-page frame with the present's work: the frame, finding its
// changed tiles and scaling them.
void BM_AttractFramePresent(benchmark::State& state) {
  Target t = target_for(static_cast<int>(state.range(0)));
  bench::start_headless();
  for (auto _ : state) {
    sky::run_frame();
    const auto& changes = platform::frame_tiles().take_changes();
    const auto frame = platform::frame_buffer();
    for (const Rect& r : changes) t.scaler.scale(frame, r, t.pixels.data(), t.width * 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_AttractFramePresent)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
