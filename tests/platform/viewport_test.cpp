// Where the picture lies in windows of any size, which picture pixel the
// pointer is over, and the scaling that has to agree with both.
#include <gtest/gtest.h>

#include <vector>

#include "platform/common/scaler.h"
#include "platform/common/viewport.h"
#include "platform/pictures.h"

namespace {

using platform::Pixel;
using platform::Rect;

struct AreaCase {
  int width, height;
  Rect area;
};

TEST(ViewportTest, PictureFillsTheLargestCentredAreaOfItsShape) {
  const AreaCase cases[] = {
      {640, 480, {0, 0, 640, 480}},        // the window as it opens
      {1280, 960, {0, 0, 1280, 960}},      // twice the size, no bars
      {1920, 1080, {240, 0, 1440, 1080}},  // wide desktop: bars left and right
      {1280, 1024, {0, 32, 1280, 960}},    // tall desktop: bars above and below
      {3840, 2160, {480, 0, 2880, 2160}},
      {1366, 768, {171, 0, 1024, 768}},
      {1365, 768, {170, 0, 1024, 768}},  // bars of 341 pixels in all: the left one narrower
      {1280, 1025, {0, 32, 1280, 960}},  // and the top one
      {801, 600, {0, 0, 801, 600}},      // within a pixel of the shape: no bar a pixel wide
      {320, 240, {0, 0, 320, 240}},      // smaller than the picture
      {1, 1, {0, 0, 1, 0}},
      {0, 0, {0, 0, 0, 0}},
  };
  for (const AreaCase& c : cases) {
    const Rect a = platform::picture_area(c.width, c.height);
    EXPECT_EQ((std::vector<int>{a.x, a.y, a.w, a.h}),
              (std::vector<int>{c.area.x, c.area.y, c.area.w, c.area.h}))
        << c.width << "x" << c.height;
  }
}

struct PointCase {
  int width, height;  // the window
  int wx, wy;         // the pointer in it
  int px, py;         // the picture pixel under it
};

TEST(ViewportTest, PointerMapsToThePicturePixelUnderIt) {
  const PointCase cases[] = {
      {640, 480, 0, 0, 0, 0},
      {640, 480, 639, 479, 639, 479},
      {640, 480, 700, -5, 639, 0},  // outside the window: the nearest edge
      {1280, 960, 601, 403, 300, 201},
      {1280, 960, 1279, 959, 639, 479},
      // 1920x1080 shows the picture 2.25 times enlarged from x 240 on.
      {1920, 1080, 240, 0, 0, 0},
      {1920, 1080, 242, 2, 0, 0},  // still the first pixel's block
      {1920, 1080, 243, 3, 1, 1},  // the next one
      {1920, 1080, 1679, 1079, 639, 479},
      {1920, 1080, 1000, 540, 337, 240},
      // Over the bars: the nearest picture pixel on the edge.
      {1920, 1080, 0, 540, 0, 240},
      {1920, 1080, 239, 1079, 0, 479},
      {1920, 1080, 1680, 0, 639, 0},
      {1920, 1080, 1919, 300, 639, 133},
      {1280, 1024, 640, 0, 320, 0},
      {1280, 1024, 640, 31, 320, 0},
      {1280, 1024, 640, 32, 320, 0},
      {1280, 1024, 640, 991, 320, 479},
      {1280, 1024, 640, 1023, 320, 479},
      {3840, 2160, 480 + 9, 8, 2, 1},  // 4.5 times: pixel 2 starts at 9, row 1 at 4.5
      {320, 240, 319, 239, 638, 478},  // half size: every other pixel
  };
  for (const PointCase& c : cases) {
    const platform::PicturePoint p =
        platform::picture_point(platform::picture_area(c.width, c.height), c.wx, c.wy);
    EXPECT_EQ(p.x, c.px) << c.width << "x" << c.height << " at " << c.wx << "," << c.wy;
    EXPECT_EQ(p.y, c.py) << c.width << "x" << c.height << " at " << c.wx << "," << c.wy;
  }
}

// A frame whose every pixel tells its own position.
std::vector<Pixel> numbered_frame() {
  std::vector<Pixel> frame(
      static_cast<std::size_t>(platform::screen_width * platform::screen_height));
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<Pixel>(i + 1);
  return frame;
}

constexpr Pixel untouched = 0xFFFFFFFFU;

struct Window {
  Window(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), untouched) {
    scaler.set_area(platform::picture_area(w, h));
  }
  Pixel at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  Rect scale(const std::vector<Pixel>& frame, const Rect& r) {
    return scaler.scale(frame, r, pixels.data(), width * static_cast<int>(sizeof(Pixel)));
  }
  int width, height;
  std::vector<Pixel> pixels;
  platform::Scaler scaler;
};

// Every window pixel of the area shows the picture pixel that the pointer
// there is mapped to, so the cross-hair drawn at the pointer's picture pixel
// is shown under the pointer. The bars are left alone. Sizes cover 1:1, the
// whole factors with their own loops, fractions, and shrinking.
TEST(ScalerTest, ShowsUnderEveryWindowPixelThePicturePixelThePointerMapsTo) {
  const std::vector<Pixel> frame = numbered_frame();
  const int sizes[][2] = {{640, 480},   {1280, 960},  {1920, 1440}, {2560, 1920}, {1920, 1080},
                          {1281, 1024}, {3200, 2400}, {1366, 768},  {500, 401}};
  for (const auto& size : sizes) {
    Window w(size[0], size[1]);
    const Rect area = w.scaler.area();
    EXPECT_EQ(w.scale(frame, Rect{0, 0, 640, 480}).w, area.w);
    for (int y = 0; y < w.height; ++y) {
      for (int x = 0; x < w.width; ++x) {
        const bool inside =
            x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
        const platform::PicturePoint p = platform::picture_point(area, x, y);
        const Pixel expected = inside ? static_cast<Pixel>(p.y * 640 + p.x + 1) : untouched;
        ASSERT_EQ(w.at(x, y), expected) << size[0] << "x" << size[1] << " at " << x << "," << y;
      }
    }
  }
}

// A changed tile is scaled into exactly the window rectangle returned, and
// nothing around it is written; a tile that a shrunken picture leaves out
// returns an empty rectangle.
TEST(ScalerTest, ScalesOneTileIntoTheRectangleItReturns) {
  const std::vector<Pixel> frame = numbered_frame();
  struct Case {
    int width, height;
    Rect tile, shown;
  };
  const Case cases[] = {
      {640, 480, {32, 16, 32, 16}, {32, 16, 32, 16}},
      {1280, 960, {608, 464, 32, 16}, {1216, 928, 64, 32}},
      {1920, 1080, {32, 16, 32, 16}, {240 + 72, 36, 72, 36}},
      {1920, 1080, {64, 16, 32, 16}, {240 + 144, 36, 72, 36}},
      {1280, 1024, {0, 0, 64, 16}, {0, 32, 128, 32}},
      {100, 75, {0, 0, 2, 2}, {0, 0, 1, 1}},
      {100, 75, {5, 5, 1, 1}, {0, 0, 0, 0}},  // column 5 is left out at this size
  };
  for (const Case& c : cases) {
    Window w(c.width, c.height);
    const Rect shown = w.scale(frame, c.tile);
    EXPECT_EQ((std::vector<int>{shown.x, shown.y, shown.w, shown.h}),
              (std::vector<int>{c.shown.x, c.shown.y, c.shown.w, c.shown.h}))
        << c.width << "x" << c.height << " tile " << c.tile.x << "," << c.tile.y;
    for (int y = 0; y < w.height; ++y) {
      for (int x = 0; x < w.width; ++x) {
        const bool in =
            x >= shown.x && x < shown.x + shown.w && y >= shown.y && y < shown.y + shown.h;
        ASSERT_EQ(w.at(x, y) != untouched, in)
            << c.width << "x" << c.height << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
