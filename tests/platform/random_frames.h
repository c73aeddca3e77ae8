// Random frames drawn through the drawing calls and, alike, into a plain
// frame. A scene of sprites, frames of a sheet, text, turned and blended
// sprites and stars moves a little from frame to frame, as a game's does;
// now and then a picture is stored again or freed, a texture registered
// again, the screen grabbed into a picture that is drawn later, pixels are
// written straight into the frame buffer, the frame is read half-way, the
// clear colour changes or a frame is drawn over the last without a clear.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <variant>
#include <vector>

#include "platform/pictures.h"
#include "tests/platform/plain_frame.h"

namespace frame_oracle {

// Whether the frame buffer shows what the plain frame does, pixel by pixel.
testing::AssertionResult same_frame(std::span<const Pixel> shown, std::span<const Pixel> plain);

class RandomFrames {
 public:
  // Stores the pictures and textures and makes the first scene. The
  // platform's pictures and frame start out as after headless::reset().
  explicit RandomFrames(std::uint32_t seed);
  // Draws the next frame, checking every read of the frame made half-way.
  testing::AssertionResult draw_frame();
  // What may happen after a frame is shown and before the next is drawn.
  void between_frames();
  const PlainFrame& plain() const { return plain_; }

 private:
  struct Sprite {
    int id, x, y;
    std::optional<platform::ClipRect> clip;  // set before the draw
  };
  struct SheetFrame {
    int frame, x, y;
  };
  struct Text {
    int x, y, advance;
    std::vector<int> glyphs;  // -1 is a blank, one past the last glyph has none
  };
  struct Turned {
    int id, x, y, degrees, alpha;
  };
  struct Star {
    int x, y;
    std::uint32_t packed_rgb;
  };
  struct Stars {
    std::vector<Star> stars;
  };
  using Item = std::variant<Sprite, SheetFrame, Text, Turned, Stars>;

  // Things that happen once, within a frame or between frames.
  struct Store {
    int id;
  };
  struct Register {
    int id;
  };
  struct Free {
    int id;
  };
  struct Grab {
    int x, y, w, h;
  };
  struct Write {
    int x, y;
    Pixel colour;
  };
  struct Read {};
  using Event = std::variant<Store, Register, Free, Grab, Write, Read>;

  int pick(int n);
  int between(int low, int high);
  std::size_t index_below(std::size_t n);
  std::vector<Pixel> random_pixels(int width, int height);
  Item random_item();
  Event random_event(bool within_frame);
  void change(Item& item);
  void change_scene();

  void draw(const Sprite& s);
  void draw(const SheetFrame& s);
  void draw(const Text& t);
  void draw(const Turned& t);
  void draw(const Stars& s);
  void happen(const Store& e);
  void happen(const Register& e);
  void happen(const Free& e);
  void happen(const Grab& e);
  void happen(const Write& e);
  void happen(const Read& e);

  std::mt19937 rng_;
  PlainFrame plain_;
  std::vector<Item> scene_;
  Pixel clear_colour_ = 0;
  testing::AssertionResult reads_ = testing::AssertionSuccess();
};

}  // namespace frame_oracle
