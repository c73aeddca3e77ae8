// The frame buffer's drawing, kept as a list of draws and painted lazily by
// 32x16 tiles. A tile's drawing is summed up in a signature: the colour of the
// last clear, then every draw that reached the tile since, in order, with all
// that decides the pixels it writes (picture and its version, clip, place,
// colour, angle, alpha). The same drawing gives the same pixels, so only the
// tiles whose signature changed are painted again when the frame is read: a
// game frame clears the screen and draws it all again, but most of it comes
// out as it was. Painting a tile notes the box of its pixels that came out
// otherwise, and the display sends only those boxes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/common/rect.h"
#include "platform/pictures.h"

namespace platform {

constexpr int tile_width = 32;
constexpr int tile_height = 16;
constexpr int tiles_across = screen_width / tile_width;
constexpr int tiles_down = screen_height / tile_height;
constexpr int tile_count = tiles_across * tiles_down;
// One flag per tile, row by row.
using TileFlags = std::array<bool, tile_count>;

// One draw as it was asked for, with what its pixels depend on.
struct DrawOp {
  enum class Kind { Picture, Plot, Textured };
  Kind kind = Kind::Plot;
  Rect box;  // the screen pixels it may write, cut at the screen's edges
  int id = 0;
  std::uint64_t version = 0;  // of the picture or texture
  int x = 0;
  int y = 0;
  ClipRect clip;     // Picture
  Pixel colour = 0;  // Plot
  int degrees = 0;   // Textured
  int alpha = 0;     // Textured
};

// Joins flagged tiles into few rectangles that cover them and nothing else,
// without overlapping: runs along each tile row, extended downwards while the
// row below has a run of the same columns.
class TileRects {
 public:
  TileRects();
  const std::vector<Rect>& join(const TileFlags& tiles);

 private:
  std::vector<Rect> rects_;
  // Scratch lists reused every frame: rectangles still growing downwards,
  // the runs of the current tile row, and the next row's growing ones.
  std::vector<Rect> open_;
  std::vector<Rect> runs_;
  std::vector<Rect> next_;
};

// Paint one draw into the frame buffer, only within the screen rectangle
// area (defined beside the pictures and the textures).
void paint_picture(const DrawOp& op, const Rect& area);
void paint_textured(const DrawOp& op, const Rect& area);

class FrameTiles {
 public:
  // The screen is cleared to colour: a new frame begins.
  void cleared(Pixel colour);
  // A draw of this frame, painted when the frame is next read.
  void drawn(const DrawOp& op);
  // Pixels written by a writer the tiles cannot follow (a test writing into
  // the frame buffer): every tile counts as changed for the display, and the
  // next clear paints it again.
  void written_anyhow();
  // A picture or texture is about to change; draws of this frame may use it.
  void source_changing();
  // Paints the tiles whose drawing differs from what their pixels show.
  void paint();
  // For the display: paints, then returns rectangles that hold every pixel
  // changed since the previous call (all of them at the first), no two
  // overlapping.
  const std::vector<Rect>& take_changes();

 private:
  // Part of a tile, in its own pixels; empty when x0 >= x1.
  struct TileBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = tile_width;
    int y1 = tile_height;
  };
  void note_changes(const Rect& area);
  void note_changed(const Rect& box);
  std::vector<DrawOp> ops_;  // since the last clear
  Pixel clear_colour_ = 0;
  std::array<std::uint64_t, tile_count> signature_{};
  std::array<std::uint64_t, tile_count> painted_{};  // the signatures the pixels show
  std::uint64_t anyhow_ = 0;
  TileFlags stale_{};
  TileRects areas_;
  std::vector<Pixel> before_;  // an area's pixels before it is painted again
  // The pixels changed since the display last took them, tile by tile.
  std::array<TileBox, tile_count> changed_{};
  std::vector<Rect> changes_;
  // Painting each draw at once, until the next clear: over pixels written
  // anyhow, or when a draw's picture changed and its tiles could no longer
  // be painted again from the clear up.
  bool immediate_ = false;
};

// The one frame buffer's tiles.
FrameTiles& frame_tiles();
// The frame buffer's pixels for painting, with no bookkeeping. (Reading goes
// through frame_buffer(), which paints first; the tests write through the
// headless platform, which tells the tiles.)
std::span<Pixel> screen_for_painting();

}  // namespace platform
