// Software pictures and frame buffer, shared by every display backend. Draws
// are kept and painted by tiles when the frame is read (see frame_tiles.h).
#include "platform/pictures.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/common/checks.h"
#include "platform/common/frame_tiles.h"
#include "platform/common/opaque_runs.h"

namespace platform {
namespace {

// Valid picture numbers run from 0 to 99.
constexpr int picture_slots = 100;

// One numbered slot. Pixels are stored row by row, width * height of them, and runs is built from
// those same pixels, so the two must change together, as keep() does. Freeing resets the whole
// slot to these defaults.
struct Picture {
  bool exists = false;
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;
  OpaqueRuns runs;
  ClipRect clip;
  std::uint64_t version = 0;  // new for every picture stored
};

struct Store {
  std::array<Picture, picture_slots> pictures;
  std::array<Pixel, screen_width * screen_height> screen{};
  FrameTiles tiles;
  // Raised before use, so the first picture gets version 1 and 0 is left to empty slots. Freeing
  // pictures does not reset it, so a slot used again cannot match a draw of its earlier picture.
  std::uint64_t versions = 0;
};

// Built at the first call, so it does not depend on the order in which static objects of other
// sources are set up.
Store& store() {
  static Store instance;
  return instance;
}

// Checks the range before indexing and returns null for an empty slot, so callers need a single
// null test for both cases.
Picture* find(int id) {
  if (id < 0 || id >= picture_slots) return nullptr;
  Picture& picture = store().pictures[static_cast<std::size_t>(id)];
  return picture.exists ? &picture : nullptr;
}

// A clip rectangle that selects at least one pixel of its picture.
bool usable(const ClipRect& clip) {
  return clip.left >= 0 && clip.top >= 0 && clip.width > 0 && clip.height > 0;
}

// Colours that a 16-bit screen, keeping the top 5 bits of each channel, turns
// into black.
bool near_black(Pixel p) {
  const Pixel r = (p >> 16) & 0xFFU;
  const Pixel g = (p >> 8) & 0xFFU;
  const Pixel b = p & 0xFFU;
  return r < 8 && g < 8 && b < 8;
}

struct Span {
  int from;
  int to;  // exclusive
};

// The common part of two stretches, empty when from >= to. Starts 630 and 0 with lengths 64 and
// 640 give [630, 640); starts 700 and 0 give from 700 and to 640, which callers must treat as
// empty.
Span overlap(int a_from, int a_len, int b_from, int b_len) {
  return {std::max(a_from, b_from), std::min(a_from + a_len, b_from + b_len)};
}

// Stores the pixels under number id, drawn whole until a clip is set.
void keep(int id, int width, int height, std::vector<Pixel> pixels) {
  // Has to come before the slot is touched: kept draws name their picture by number and version,
  // and its pixels are read from the slot only when they are painted.
  store().tiles.source_changing();
  Picture& picture = store().pictures[static_cast<std::size_t>(id)];
  picture.exists = true;
  picture.width = width;
  picture.height = height;
  picture.pixels = std::move(pixels);
  // Built from the stored pixels, since the parameter has been moved from.
  picture.runs.build(picture.pixels, width, height);
  picture.clip = ClipRect{0, 0, width, height};
  picture.version = ++store().versions;
}

// Turns off drawing, clearing and plotting only. Storing and grabbing pictures and the hit test
// work regardless.
bool drawing_on = true;

}  // namespace

void set_drawing(bool on) {
  drawing_on = on;
}

bool drawing() {
  return drawing_on;
}

void picture_from_pixels(int id, int width, int height, std::vector<Pixel> pixels) {
  if (id < 0 || id >= picture_slots || width <= 0 || height <= 0) return;
  // Multiplied as size_t, so large sizes do not overflow int. A mismatch leaves the slot as it
  // was.
  if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return;
  for (Pixel& p : pixels) {
    p &= 0x00FFFFFFU;
    // Dark colours become exactly 0, the value left out of the runs: 0x070707 turns into 0, while
    // 0x080000 stays as it is.
    if (near_black(p)) p = 0;
  }
  keep(id, width, height, std::move(pixels));
}

bool picture_exists(int id) {
  return find(id) != nullptr;
}

int picture_width(int id) {
  const Picture* p = find(id);
  return p != nullptr ? p->width : 0;
}

int picture_height(int id) {
  const Picture* p = find(id);
  return p != nullptr ? p->height : 0;
}

// A view into the slot, not a copy: it ends when the picture is replaced or freed. An unknown
// number gives an empty span.
std::span<const Pixel> picture_pixels(int id) {
  const Picture* p = find(id);
  if (p == nullptr) return {};
  return p->pixels;
}

void free_picture(int id) {
  store().tiles.source_changing();
  if (Picture* p = find(id)) *p = Picture{};
}

void free_all_pictures() {
  store().tiles.source_changing();
  for (Picture& p : store().pictures) p = Picture{};
}

// Cuts the rectangle at the right and bottom edges only. In a picture 100 wide, left 80 with width
// 50 becomes width 20, and left 120 becomes width -20. Negative values are stored as they are, and
// usable() then keeps such a clip from drawing or hitting. The version stays, because each draw
// carries its own copy of the clip.
void set_clip(int id, int left, int top, int width, int height) {
  Picture* p = find(id);
  if (p == nullptr) return;
  if (left + width > p->width) width = p->width - left;
  if (top + height > p->height) height = p->height - top;
  p->clip = ClipRect{left, top, width, height};
}

ClipRect clip_of(int id) {
  const Picture* p = find(id);
  return p != nullptr ? p->clip : ClipRect{};
}

// Copies no pixels; it records the draw for the tiles. The box is the part on the screen, so a
// clip 64 wide drawn at x = -10 covers columns 0 to 53, while x and y keep the uncut place that
// painting needs to find the source pixels.
void draw_picture(int id, int x, int y) {
  const Picture* p = find(id);
  if (!drawing_on || p == nullptr || !usable(p->clip)) return;
  const ClipRect& c = p->clip;
  const Span cols = overlap(x, c.width, 0, screen_width);
  const Span rows = overlap(y, c.height, 0, screen_height);
  if (cols.from >= cols.to || rows.from >= rows.to) return;
  DrawOp op;
  op.kind = DrawOp::Kind::Picture;
  op.box = Rect{cols.from, rows.from, cols.to - cols.from, rows.to - rows.from};
  op.id = id;
  op.version = p->version;
  op.x = x;
  op.y = y;
  op.clip = c;
  store().tiles.drawn(op);
}

// Paints the part of one recorded draw that falls inside area, reading the clip from the draw and
// not from the picture, whose clip may have changed since.
void paint_picture(const DrawOp& op, const Rect& area) {
  const Picture* p = find(op.id);
  // A different version means the slot now holds other pixels than the ones drawn, and nothing is
  // painted.
  const bool current = p != nullptr && p->version == op.version;
  SKYWARD_CHECK(current, "a draw of a picture changed or freed since");
  if (!current) return;
  const ClipRect& c = op.clip;
  const int x = op.x;
  const int y = op.y;
  const Span cols = overlap(x, c.width, area.x, area.w);
  const Span rows = overlap(y, c.height, area.y, area.h);
  if (cols.from >= cols.to || rows.from >= rows.to) return;
  auto& screen = store().screen;
  // Picture columns [lo, hi) land on the screen, moved by shift.
  const int shift = x - c.left;
  // With x = 100 and c.left = 64 the shift is 36, so screen columns [100, 128) come from picture
  // columns [64, 92).
  const int lo = cols.from - shift;
  const int hi = cols.to - shift;
  for (int sy = rows.from; sy < rows.to; ++sy) {
    const int row = c.top + sy - y;
    const Pixel* src =
        &p->pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(p->width)];
    Pixel* dst = &screen[static_cast<std::size_t>(sy * screen_width)];
    // Pixels between runs are not written, so what was painted earlier shows through. A run may
    // begin before lo or end after hi, hence the cut on both sides.
    for (const Run& run : p->runs.in_row(row, lo, hi)) {
      const int from = std::max(run.from, lo);
      const int to = std::min(run.to, hi);
      std::memcpy(dst + from + shift, src + from,
                  static_cast<std::size_t>(to - from) * sizeof(Pixel));
    }
  }
}

// Tests the clipped parts of both pictures at the given places, row by row, until one shared
// column is visible in both. The screen's edges play no part, so pictures outside it can hit as
// well.
bool pixel_hit(int a, int xa, int ya, int b, int xb, int yb) {
  const Picture* pa = find(a);
  const Picture* pb = find(b);
  if (pa == nullptr || pb == nullptr || !usable(pa->clip) || !usable(pb->clip)) return false;
  const ClipRect& ca = pa->clip;
  const ClipRect& cb = pb->clip;
  // Bounding boxes first: most pairs are far apart.
  const Span cols = overlap(xa, ca.width, xb, cb.width);
  const Span rows = overlap(ya, ca.height, yb, cb.height);
  // Boxes that only touch do not hit: columns 0 to 9 against a box starting at 10 give [10, 10),
  // which is empty.
  if (cols.from >= cols.to || rows.from >= rows.to) return false;
  // Screen column = picture column + shift.
  const int shift_a = xa - ca.left;
  const int shift_b = xb - cb.left;
  for (int y = rows.from; y < rows.to; ++y) {
    const auto runs_a = pa->runs.in_row(ca.top + y - ya, cols.from - shift_a, cols.to - shift_a);
    if (runs_a.empty()) continue;
    const auto runs_b = pb->runs.in_row(cb.top + y - yb, cols.from - shift_b, cols.to - shift_b);
    if (runs_meet(runs_a, shift_a, runs_b, shift_b, cols.from, cols.to)) return true;
  }
  return false;
}

void grab_screen(int id, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  // Kept draws are not yet in the buffer, so they are painted before it is read.
  store().tiles.paint();
  std::vector<Pixel> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  const auto& screen = store().screen;
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      const int sx = x + col;
      const int sy = y + row;
      // Parts of the rectangle outside the screen keep the 0 they were created with.
      if (sx < 0 || sy < 0 || sx >= screen_width || sy >= screen_height) continue;
      pixels[static_cast<std::size_t>(row * width + col)] =
          screen[static_cast<std::size_t>(sy * screen_width + sx)];
    }
  }
  // Stored as taken: the grab keeps dark pixels as they are.
  if (id < 0 || id >= picture_slots) return;
  keep(id, width, height, std::move(pixels));
}

void clear_screen(Pixel colour) {
  if (!drawing_on) return;
  store().tiles.cleared(colour & 0x00FFFFFFU);
}

void plot(int x, int y, std::uint32_t packed_rgb) {
  // The stars always lie on the screen; the test only keeps a stray
  // coordinate from writing outside the buffer.
  if (!drawing_on || x < 0 || y < 0 || x >= screen_width || y >= screen_height) return;
  const std::uint32_t r = packed_rgb & 0xFFU;
  const std::uint32_t g = (packed_rgb >> 8) & 0xFFU;
  const std::uint32_t b = (packed_rgb >> 16) & 0xFFU;
  DrawOp op;
  op.box = Rect{x, y, 1, 1};
  op.x = x;
  op.y = y;
  // Red arrives in the lowest byte and leaves in the highest of the three: 0x332211 becomes
  // 0x112233.
  op.colour = (r << 16) | (g << 8) | b;
  store().tiles.drawn(op);
}

// Paints what is still kept, then returns a view of the live buffer, whose contents change with
// later painting.
std::span<const Pixel> frame_buffer() {
  store().tiles.paint();
  return store().screen;
}

FrameTiles& frame_tiles() {
  return store().tiles;
}

// Unlike frame_buffer() this does not paint first, so the buffer may lack draws that are still
// kept.
std::span<Pixel> screen_for_painting() {
  return store().screen;
}

}  // namespace platform
