// A frame as the drawing calls of platform/pictures.h and platform/textured.h
// describe it, painted the plain way: every call straight into a 640x480
// buffer, pixel by pixel, in the order made, with its own copies of the
// pictures, clip rectangles and textures. The tile painter's frames are
// compared with it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/pictures.h"

namespace frame_oracle {

using platform::Pixel;

class PlainFrame {
 public:
  PlainFrame();

  // As picture_from_pixels(), free_picture(), set_clip() and
  // textured_from_picture().
  void store(int id, int width, int height, std::vector<Pixel> pixels);
  void free(int id);
  void set_clip(int id, int left, int top, int width, int height);
  void register_texture(int id);

  // As clear_screen(), draw_picture(), plot(), textured_draw() and
  // grab_screen().
  void clear(Pixel colour);
  void draw(int id, int x, int y);
  void plot(int x, int y, std::uint32_t packed_rgb);
  void draw_turned(int id, int x, int y, int degrees, int alpha);
  void grab(int id, int x, int y, int width, int height);
  // A pixel written straight into the frame buffer.
  void write(int x, int y, Pixel colour);

  std::span<const Pixel> pixels() const { return screen_; }

 private:
  struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;
    platform::ClipRect clip;
  };
  using Texture = std::array<Pixel, 32 * 32>;

  Pixel* at(int x, int y);
  void keep(int id, Picture picture);

  std::array<std::optional<Picture>, 100> pictures_;
  std::array<std::optional<Texture>, 100> textures_;
  std::vector<Pixel> screen_;
};

}  // namespace frame_oracle
