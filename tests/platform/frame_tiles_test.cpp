// The changed parts of frames drawn through the drawing calls, found from the
// tiles' signatures: a frame drawn alike reports nothing, everything that
// decides a draw's pixels counts, and a clear that fills only the tiles drawn
// on leaves the same pixels as filling everything. (That the frames come out
// right and every changed pixel is reported, frame_oracle_test.cpp checks
// against a plain painter.)
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

#include "platform/common/checks.h"
#include "platform/common/frame_tiles.h"
#include "platform/headless.h"
#include "platform/pictures.h"
#include "platform/textured.h"

namespace {

using platform::Pixel;
using platform::Rect;

// Picture id with w x h pixels of colour and a black (transparent) hole.
void make_picture(int id, int w, int h, Pixel colour) {
  std::vector<Pixel> px(static_cast<std::size_t>(w * h), colour);
  px[static_cast<std::size_t>(w * h / 2)] = 0;
  platform::picture_from_pixels(id, w, h, std::move(px));
}

// One draw of a frame; a frame is a list of them, so it can be drawn again
// alike or changed in one place.
struct Draw {
  enum class Kind { Picture, Clip, Plot, Textured, Anyhow, NewPicture } kind;
  int id, x, y, a, b;
};

void apply(const Draw& d) {
  switch (d.kind) {
    case Draw::Kind::Picture:
      platform::draw_picture(d.id, d.x, d.y);
      break;
    case Draw::Kind::Clip:
      platform::set_clip(d.id, d.a, d.b, 40, 30);
      break;
    case Draw::Kind::Plot:
      platform::plot(d.x, d.y, static_cast<std::uint32_t>(d.a));
      break;
    case Draw::Kind::Textured:
      platform::textured_draw(d.id, d.x, d.y, d.a, d.b);
      break;
    case Draw::Kind::Anyhow:
      platform::headless::writable_frame_buffer()[static_cast<std::size_t>(d.y * 640 + d.x)] =
          static_cast<Pixel>(d.a);
      break;
    case Draw::Kind::NewPicture:
      make_picture(d.id, 50 + d.a % 30, 40, static_cast<Pixel>(0x203040 + d.b));
      break;
  }
}

Draw random_draw(std::mt19937& rng) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const int kind = pick(100);
  if (kind < 55) return {Draw::Kind::Picture, 1 + pick(3), pick(760) - 60, pick(600) - 60, 0, 0};
  if (kind < 80) return {Draw::Kind::Plot, 0, pick(640), pick(480), pick(0x1000000), 0};
  if (kind < 90)
    return {Draw::Kind::Textured, 4, pick(700) - 30, pick(540) - 30, pick(360), 1 + pick(255)};
  if (kind < 95) return {Draw::Kind::Clip, 1 + pick(3), 0, 0, pick(40), pick(20)};
  if (kind < 98) return {Draw::Kind::NewPicture, 1 + pick(3), 0, 0, pick(100), pick(100)};
  return {Draw::Kind::Anyhow, 0, pick(640), pick(480), pick(0x1000000), 0};
}

int area_of(const std::vector<Rect>& rects) {
  int area = 0;
  for (const Rect& r : rects) area += r.w * r.h;
  return area;
}

class FrameTilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::reset();
    for (int id = 1; id <= 3; ++id) make_picture(id, 60 + 10 * id, 40 + 5 * id, 0x00A0B0C0U * id);
    make_picture(4, 32, 32, 0x00FF8000U);
    platform::textured_from_picture(4);
    // Whatever earlier tests left, all of it counts as changed.
    platform::headless::writable_frame_buffer();
  }

  // Draws a frame and returns the rectangles the display would send.
  const std::vector<Rect>& frame(Pixel clear, const std::vector<Draw>& draws) {
    platform::clear_screen(clear);
    for (const Draw& d : draws) apply(d);
    return platform::frame_tiles().take_changes();
  }
};

// Frames that change a little from one to the next, each drawn again alike:
// the second time there is nothing to send.
TEST_F(FrameTilesTest, AFrameDrawnAlikeReportsNothing) {
  std::mt19937 rng(7);
  std::vector<Draw> draws;
  ASSERT_EQ(area_of(frame(0, draws)), 640 * 480);  // the first frame is whole
  Pixel clear = 0;
  for (int round = 0; round < 300; ++round) {
    // Change a few draws, add or drop some; now and then another clear colour.
    for (int i = 0; i < 3 && !draws.empty(); ++i) draws[rng() % draws.size()] = random_draw(rng);
    if (draws.size() < 60 || rng() % 2 == 0) draws.push_back(random_draw(rng));
    if (draws.size() > 30 && rng() % 3 == 0) draws.erase(draws.begin() + rng() % draws.size());
    if (round % 50 == 49) clear = 0x101010U * (round / 50);
    frame(clear, draws);
    // Clips, new pictures and unknown writes make a frame differ from the
    // last.
    std::vector<Draw> alike;
    std::copy_if(draws.begin(), draws.end(), std::back_inserter(alike), [](const Draw& d) {
      return d.kind == Draw::Kind::Picture || d.kind == Draw::Kind::Plot ||
             d.kind == Draw::Kind::Textured;
    });
    frame(clear, alike);
    EXPECT_TRUE(frame(clear, alike).empty()) << "round " << round;
  }
  platform::headless::writable_frame_buffer();  // written anyhow: all of it is sent
  EXPECT_EQ(area_of(platform::frame_tiles().take_changes()), 640 * 480);
}

// Everything that decides the pixels a draw writes counts: changing any one
// of them is reported, though the draw calls stay the same.
TEST_F(FrameTilesTest, EachThingThatDecidesTheDrawnPixelsCounts) {
  struct Scene {
    int x = 100;
    std::uint32_t plot = 0x0000FFU;
    int angle = 45;
    int alpha = 255;
    bool swapped = false;
  };
  auto draw = [](const Scene& s) {
    const int first = s.swapped ? 2 : 1;
    platform::draw_picture(first, first == 1 ? s.x : 120, first == 1 ? 100 : 110);
    platform::draw_picture(3 - first, first == 1 ? 120 : s.x, first == 1 ? 110 : 100);
    platform::plot(300, 300, s.plot);
    platform::textured_draw(4, 400, 200, s.angle, s.alpha);
  };
  struct Case {
    const char* what;
    void (*change)(Scene&);
  };
  const Case cases[] = {
      {"picture stored again, same size", [](Scene&) { make_picture(1, 70, 45, 0x00123456U); }},
      {"clip moved", [](Scene&) { platform::set_clip(2, 5, 0, 40, 30); }},
      {"texture registered again",
       [](Scene&) {
         make_picture(4, 32, 32, 0x0000FF80U);
         platform::textured_from_picture(4);
       }},
      {"plot colour", [](Scene& s) { s.plot = 0x00FF00U; }},
      {"textured angle", [](Scene& s) { s.angle = 46; }},
      {"textured alpha", [](Scene& s) { s.alpha = 254; }},
      {"one pixel to the right", [](Scene& s) { s.x = 101; }},
      {"drawn in the other order", [](Scene& s) { s.swapped = true; }},
  };
  auto shown = [&](const Scene& scene) {
    platform::clear_screen(0);
    draw(scene);
    return platform::frame_tiles().take_changes();
  };
  for (const Case& c : cases) {
    Scene scene;
    platform::set_clip(2, 0, 0, 40, 30);
    shown(scene);
    ASSERT_TRUE(shown(scene).empty()) << c.what;
    c.change(scene);
    EXPECT_FALSE(shown(scene).empty()) << c.what;
  }
}

// Pixels written straight into the frame buffer stay until the next clear,
// also under draws made after them.
TEST_F(FrameTilesTest, PixelsWrittenAnyhowStayUntilTheNextClear) {
  platform::clear_screen(0);
  platform::draw_picture(1, 0, 0);
  platform::headless::writable_frame_buffer()[100 * 640 + 10] = 0x00ABCDEFU;
  platform::draw_picture(2, 20, 101);  // the same tile, not that pixel
  platform::plot(11, 100, 0x0000FFU);
  EXPECT_EQ(platform::frame_buffer()[100 * 640 + 10], 0x00ABCDEFU);
  EXPECT_EQ(platform::frame_buffer()[100 * 640 + 11], 0x00FF0000U);
  platform::clear_screen(0);
  EXPECT_EQ(platform::frame_buffer()[100 * 640 + 10], 0U);
}

// A clear leaves every pixel that nothing drew on in the clear colour, though
// it fills only the tiles drawn on before.
TEST_F(FrameTilesTest, ClearLeavesNothingOfTheFrameBefore) {
  std::mt19937 rng(11);
  for (int round = 0; round < 50; ++round) {
    std::vector<Draw> draws;
    for (int i = 0; i < 40; ++i) draws.push_back(random_draw(rng));
    frame(0x00102030U * (round % 3), draws);
  }
  for (const Pixel clear : {0x00102030U, 0x00102030U, 0U}) {
    frame(clear, {});
    for (const Pixel p : platform::frame_buffer()) {
      ASSERT_EQ(p, clear);
    }
  }
}

// A draw is painted with the picture or texture it named when it was made:
// the tiles paint everything at once before one changes. A draw naming one
// that has changed or gone since would show other pixels than it asked for;
// where the checks are compiled in, painting it stops the program, and
// elsewhere it paints nothing.
using FrameTilesDeathTest = FrameTilesTest;

TEST_F(FrameTilesDeathTest, PaintingADrawOfAChangedPictureStops) {
  using Kind = platform::DrawOp::Kind;
  struct Case {
    const char* what;
    Kind kind;
    int id;
    std::uint64_t version;
  };
  // No picture or texture ever has version 0; 9 and 98 never exist here.
  const Case cases[] = {
      {"picture at a version it no longer has", Kind::Picture, 1, 0},
      {"picture that does not exist", Kind::Picture, 9, 1},
      {"texture at a version it no longer has", Kind::Textured, 4, 0},
      {"texture never registered", Kind::Textured, 98, 1},
  };
  const Rect box{100, 100, 30, 30};
  for (const Case& c : cases) {
    platform::DrawOp op;
    op.kind = c.kind;
    op.box = box;
    op.id = c.id;
    op.version = c.version;
    op.x = box.x;
    op.y = box.y;
    op.clip = platform::ClipRect{0, 0, 30, 30};
    op.alpha = 255;
    const auto paint = [&] {
      platform::clear_screen(0x00123456U);
      platform::frame_tiles().drawn(op);
      return platform::frame_buffer();
    };
    if (platform::checks_compiled_in) {
      EXPECT_DEATH(paint(), "check failed: .* changed") << c.what;
    } else {
      const auto frame = paint();
      EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](Pixel p) { return p == 0x00123456U; }))
          << c.what;
    }
  }
}

}  // namespace
