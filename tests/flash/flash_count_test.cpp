/*
 * Checks the flash counter against made-up clips whose flash rates are known beforehand, after
 * checking the luminance formula itself. A painter gives the rectangle for a frame number, count()
 * draws it into a full picture and feeds it to the counter with a millisecond clock, and the
 * results are compared for two shares of the picture. Each clip gets a new counter, so no state
 * passes from one case to the next.
 */
#include "tools/flash/flash_count.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace sky::flash {
namespace {

constexpr int width = 640;
constexpr int height = 480;
constexpr int frames_per_second = 76;
constexpr Pixel black = 0x000000;
constexpr Pixel white = 0xffffff;

TEST(RelativeLuminanceTest, FollowsTheSrgbFormula) {
  struct Case {
    Pixel pixel;
    double luminance;
  };
  // 0x0a is 10 / 255 = 0.039, on the formula's straight part, hence the division by 12.92. The
  // three weights add up to 1, so a grey's luminance is that of one linearised channel.
  const std::vector<Case> cases = {{black, 0.0},          {white, 1.0},
                                   {0xff0000, 0.2126},    {0x00ff00, 0.7152},
                                   {0x0000ff, 0.0722},    {0x0a0a0a, 10 / 255.0 / 12.92},
                                   {0x808080, 0.2158605}, {0xeeeeee, 0.8549926}};
  for (const Case& c : cases) {
    EXPECT_NEAR(relative_luminance(c.pixel), c.luminance, 1e-6) << std::hex << c.pixel;
  }
}

// Frame i of a clip: a rectangle at the top left in one colour, black around it.
struct Frame {
  Pixel colour = black;
  int w = width / 2;
  int h = height;
};
using Painter = std::function<Frame(int i)>;

// Two colours swapped `per_second` times a second (a flash is two swaps).
Painter swapping(Pixel a, Pixel b, int per_second, int w = width / 2, int h = height) {
  // The integer division numbers the swaps, and odd ones show b. At 8 a second frame 9 gives 72 /
  // 76 = 0, frame 10 gives 1 and frame 19 gives 2, so a colour stays for 9 or 10 frames.
  return [=](int i) { return Frame{(i * per_second / frames_per_second) % 2 == 0 ? a : b, w, h}; };
}

// A grey rising from black to white and falling back, `steps` frames each way.
Painter fading(int steps) {
  return [=](int i) {
    // A cycle takes 2 * steps frames: 38 for 19 steps, which is 2 flashes a second at 76 frames,
    // and 16 for 8 steps, which is 4.75.
    const int phase = i % (2 * steps);
    const int level = (phase <= steps ? phase : 2 * steps - phase) * 255 / steps;
    return Frame{static_cast<Pixel>(level * 0x010101)};
  };
}

struct Expected {
  double general = 0;  // flashes in the worst second
  double red = 0;
  // Counts seconds, not flashes: for the 3-second clips below it is 3 at 4 flashes a second and 0
  // at 2.
  std::size_t general_seconds = 0;
  std::size_t red_seconds = 0;
};

struct Case {
  std::string name;
  Painter painter;
  Expected quarter;            // WCAG's 25 % of the picture
  Expected percent;            // 1 % of the picture
  double largest_general = 0;  // share of the picture in one frame's transition
  // Allowed error in the flash rates, for the fades: 4.75 with 0.25 accepts 4.5 to 5.
  double tolerance = 0;
  std::uint32_t start_clock = 0;
};

Figures count(const Case& c, int seconds) {
  FlashCounter counter(width, height, {0.25, 0.01});
  std::vector<Pixel> picture(static_cast<std::size_t>(width * height));
  for (int i = 0; i < seconds * frames_per_second; ++i) {
    const Frame frame = c.painter(i);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        picture[static_cast<std::size_t>(y * width + x)] =
            x < frame.w && y < frame.h ? frame.colour : black;
      }
    }
    // Taken from the frame number, so rounding does not add up and frame 76 falls on 1000 ms
    // exactly. The unsigned sum may wrap: from 0xfffffe00, frame 38 (500 ms) is still before the
    // wrap and frame 39 (513 ms) reads 1.
    counter.add(picture, c.start_clock + static_cast<std::uint32_t>(i * 1000 / frames_per_second));
  }
  return counter.figures();
}

void expect_area(const AreaFigures& got, const Expected& want, double tolerance,
                 const std::string& what) {
  EXPECT_NEAR(got.worst_general, want.general, tolerance) << what;
  EXPECT_NEAR(got.worst_red, want.red, tolerance) << what;
  EXPECT_EQ(got.general_seconds, want.general_seconds) << what;
  EXPECT_EQ(got.red_seconds, want.red_seconds) << what;
}

TEST(FlashCounterTest, CountsFlashesPerSecondOverEachArea) {
  const Pixel grey = 0x808080;
  const Pixel dark_red = 0x800000;    // luminance 0.046: a red flash only
  const Pixel near_white = 0xeeeeee;  // luminance 0.855: no darker state below 0.8
  // These figures use linearised channels: 0.503 / (0.503 + 0.202) = 0.71, under the 0.8 that WCAG
  // asks of a saturated red, so only general flashes are expected.
  const Pixel orange = 0xbc7c00;      // (R - G - B) x 320 = 96, but R / (R + G + B) = 0.71
  const std::vector<Case> cases = {
      {"steady", swapping(grey, grey, 8), {}, {}},
      {"4 a second over half", swapping(black, white, 8), {4, 0, 3, 0}, {4, 0, 3, 0}, 0.5},
      {"2 a second over half", swapping(black, white, 4), {2, 0, 0, 0}, {2, 0, 0, 0}, 0.5},
      {"dark red 4 a second over half", swapping(black, dark_red, 8), {0, 4, 0, 3}, {0, 4, 0, 3}},
      {"orange 4 a second over half", swapping(black, orange, 8), {4, 0, 3, 0}, {4, 0, 3, 0}, 0.5},
      {"bright 4 a second over half", swapping(near_white, white, 8), {}, {}},
      // 128 x 48 pixels: 2 % of the picture.
      {"4 a second over 2 %", swapping(black, white, 8, 128, 48), {}, {4, 0, 3, 0}, 0.02},
      {"fading 2 a second", fading(19), {2, 0, 0, 0}, {2, 0, 0, 0}, 0.5, 0.5},
      {"fading 4.75 a second", fading(8), {4.75, 0, 3, 0}, {4.75, 0, 3, 0}, 0.5, 0.25},
      {"4 a second as the clock wraps",
       swapping(black, white, 8),
       {4, 0, 3, 0},
       {4, 0, 3, 0},
       0.5,
       0,
       0xfffffe00},
  };
  for (const Case& c : cases) {
    const Figures figures = count(c, 3);
    EXPECT_EQ(figures.frames, 3u * frames_per_second) << c.name;
    EXPECT_EQ(figures.seconds, 3u) << c.name;
    EXPECT_NEAR(figures.largest_general, c.largest_general, 1e-9) << c.name;
    // Stops the test here on a wrong size, as the two lines below index the areas unchecked.
    ASSERT_EQ(figures.areas.size(), 2u);
    expect_area(figures.areas[0], c.quarter, c.tolerance, c.name + ", 25 %");
    expect_area(figures.areas[1], c.percent, c.tolerance, c.name + ", 1 %");
  }
}

TEST(FlashCounterTest, NoPicturesNoFigures) {
  const FlashCounter counter(width, height, {0.25});
  const Figures figures = counter.figures();
  EXPECT_EQ(figures.frames, 0u);
  EXPECT_EQ(figures.seconds, 0u);
  EXPECT_EQ(figures.areas.at(0).worst_general, 0);
}

}  // namespace
}  // namespace sky::flash
