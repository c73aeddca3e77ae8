// The tile painter against a plain painter: random frames are drawn through
// the drawing calls and, alike, into a frame that paints every draw in order
// into a 640x480 buffer. After each frame the frame buffer must equal the
// plain frame pixel for pixel, and so must what a window shows that was sent
// only the rectangles the tiles reported changed, while its size changes now
// and then and some frames are never presented.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "platform/headless.h"
#include "platform/pictures.h"
#include "tests/platform/random_frames.h"
#include "tests/platform/shown_window.h"

namespace {

constexpr int frames_per_seed = 1250;

// Window sizes: the picture 1:1 (the window as it opens), scaled up by whole
// and broken factors, with bars beside and above it, and shrunk. Half the
// resizes go back to the first.
constexpr std::array<std::array<int, 2>, 7> window_sizes = {
    {{640, 480}, {1280, 960}, {800, 600}, {1000, 480}, {1366, 768}, {640, 700}, {500, 375}}};

class FrameOracleTest : public testing::TestWithParam<std::uint32_t> {};

TEST_P(FrameOracleTest, TilesShowWhatPaintingEveryDrawInOrderShows) {
  platform::headless::reset();
  frame_oracle::RandomFrames frames(GetParam());
  frame_oracle::ShownWindow window(640, 480);
  std::mt19937 presents(GetParam());
  for (int f = 0; f < frames_per_seed; ++f) {
    ASSERT_TRUE(frames.draw_frame()) << "frame " << f << ", read half-way";
    const unsigned what = presents() % 100;
    if (what == 0) {
      const auto& size = window_sizes[presents() % 2 == 0 ? 0 : presents() % window_sizes.size()];
      window.resize(size[0], size[1]);
    }
    const bool presented = what >= 3;
    if (presented) {
      ASSERT_TRUE(window.present()) << "frame " << f;
    }
    ASSERT_TRUE(frame_oracle::same_frame(platform::frame_buffer(), frames.plain().pixels()))
        << "frame " << f;
    if (presented) {
      ASSERT_TRUE(window.shows(frames.plain().pixels())) << "frame " << f;
    }
    frames.between_frames();
  }
}

// Eight seeds make 10 000 frames.
INSTANTIATE_TEST_SUITE_P(Seeds, FrameOracleTest, testing::Range<std::uint32_t>(1, 9));

}  // namespace
