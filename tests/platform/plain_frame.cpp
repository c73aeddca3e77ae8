/*
 * Paints each drawing call pixel by pixel into a row-major screen buffer, giving a simple result
 * to compare a faster painter with. Pictures enter through store() or grab(), and both end in
 * keep(), which resets the clip to the whole picture; set_clip() then narrows what draw() copies.
 * register_texture() takes its own copy of the pixels, so draw_turned() still shows the old image
 * after the picture is replaced or freed. Calls with an id outside 0 to 99 do nothing.
 */
#include "tests/platform/plain_frame.h"

#include <algorithm>
#include <utility>

#include "platform/common/turned.h"

namespace frame_oracle {
namespace {

constexpr int width = platform::screen_width;
constexpr int height = platform::screen_height;

bool on_screen(int x, int y) {
  return x >= 0 && y >= 0 && x < width && y < height;
}

bool valid(int id) {
  return id >= 0 && id < 100;
}

// Each channel below 8 is black on a 16-bit screen, and so transparent.
Pixel stored(Pixel p) {
  // With the top byte gone, p >> 16 is red alone. 0x070707 becomes 0, but 0x080000 is kept, since
  // one channel of 8 is enough.
  p &= 0x00FFFFFFU;
  const bool dark = (p >> 16) < 8 && ((p >> 8) & 0xFFU) < 8 && (p & 0xFFU) < 8;
  return dark ? 0 : p;
}

Pixel channel_mix(Pixel src, Pixel dst, int shift, int alpha) {
  const Pixel s = (src >> shift) & 0xFFU;
  const Pixel d = (dst >> shift) & 0xFFU;
  const auto a = static_cast<Pixel>(alpha);
  // The weights add up to 255, so the result fits its 8 bits and cannot spill into the next
  // channel. Division rounds down: 255 over 0 at alpha 128 gives 128.
  return (s * a + d * (255 - a)) / 255 << shift;
}

Pixel blended(Pixel src, Pixel dst, int alpha) {
  if (alpha >= 255) return src;
  return channel_mix(src, dst, 16, alpha) | channel_mix(src, dst, 8, alpha) |
         channel_mix(src, dst, 0, alpha);
}

}  // namespace

PlainFrame::PlainFrame() : screen_(static_cast<std::size_t>(width * height), 0) {}

Pixel* PlainFrame::at(int x, int y) {
  // No bounds check: x and y must already be on the screen.
  return &screen_[static_cast<std::size_t>(y * width + x)];
}

void PlainFrame::keep(int id, Picture picture) {
  picture.clip = platform::ClipRect{0, 0, picture.width, picture.height};
  pictures_[static_cast<std::size_t>(id)] = std::move(picture);
}

void PlainFrame::store(int id, int w, int h, std::vector<Pixel> pixels) {
  if (!valid(id) || w <= 0 || h <= 0 || pixels.size() != static_cast<std::size_t>(w * h)) return;
  for (Pixel& p : pixels) p = stored(p);
  keep(id, Picture{w, h, std::move(pixels), {}});
}

void PlainFrame::free(int id) {
  if (valid(id)) pictures_[static_cast<std::size_t>(id)].reset();
}

void PlainFrame::set_clip(int id, int left, int top, int w, int h) {
  if (!valid(id) || !pictures_[static_cast<std::size_t>(id)]) return;
  Picture& p = *pictures_[static_cast<std::size_t>(id)];
  // Only the right and bottom are cut: left 4 and w 5 on a picture 6 wide leave 2. A negative left
  // or top is kept, and draw() then shows nothing.
  p.clip = platform::ClipRect{left, top, std::min(w, p.width - left), std::min(h, p.height - top)};
}

void PlainFrame::register_texture(int id) {
  if (!valid(id) || !pictures_[static_cast<std::size_t>(id)]) return;
  const Picture& p = *pictures_[static_cast<std::size_t>(id)];
  // The copy below must fill the 32x32 array exactly; for another size an earlier texture stays.
  if (p.width != 32 || p.height != 32) return;
  Texture t;
  std::copy(p.pixels.begin(), p.pixels.end(), t.begin());
  textures_[static_cast<std::size_t>(id)] = t;
}

void PlainFrame::clear(Pixel colour) {
  std::fill(screen_.begin(), screen_.end(), colour & 0x00FFFFFFU);
}

void PlainFrame::draw(int id, int x, int y) {
  if (!valid(id) || !pictures_[static_cast<std::size_t>(id)]) return;
  const Picture& p = *pictures_[static_cast<std::size_t>(id)];
  const platform::ClipRect& c = p.clip;
  if (c.left < 0 || c.top < 0 || c.width <= 0 || c.height <= 0) return;
  for (int row = 0; row < c.height; ++row) {
    for (int col = 0; col < c.width; ++col) {
      const Pixel src = p.pixels[static_cast<std::size_t>((c.top + row) * p.width + c.left + col)];
      if (src != 0 && on_screen(x + col, y + row)) *at(x + col, y + row) = src;
    }
  }
}

void PlainFrame::plot(int x, int y, std::uint32_t packed_rgb) {
  if (!on_screen(x, y)) return;
  // Red is the low byte here, the reverse of Pixel: 10 + 256 * 20 + 65536 * 30 becomes 0x0A141E.
  const Pixel r = packed_rgb & 0xFFU;
  const Pixel g = (packed_rgb >> 8) & 0xFFU;
  const Pixel b = (packed_rgb >> 16) & 0xFFU;
  *at(x, y) = r << 16 | g << 8 | b;
}

// Every screen pixel within 24 pixels of the sprite's centre is looked up: a
// turned 32x32 square reaches less than 23 pixels from it.
void PlainFrame::draw_turned(int id, int x, int y, int degrees, int alpha) {
  if (!valid(id) || !textures_[static_cast<std::size_t>(id)] || alpha <= 0) return;
  const Texture& texture = *textures_[static_cast<std::size_t>(id)];
  const platform::Turn turn(x, y, degrees);
  for (int sy = y + 16 - 24; sy < y + 16 + 24; ++sy) {
    for (int sx = x + 16 - 24; sx < x + 16 + 24; ++sx) {
      if (!on_screen(sx, sy)) continue;
      const int t = turn.texel(sx, sy);
      if (t < 0 || texture[static_cast<std::size_t>(t)] == 0) continue;
      *at(sx, sy) = blended(texture[static_cast<std::size_t>(t)], *at(sx, sy), alpha);
    }
  }
}

void PlainFrame::grab(int id, int x, int y, int w, int h) {
  if (!valid(id) || w <= 0 || h <= 0) return;
  // Pixels off the screen stay 0, so they are transparent when the picture is drawn.
  Picture p{w, h, std::vector<Pixel>(static_cast<std::size_t>(w * h), 0), {}};
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      if (on_screen(x + col, y + row)) {
        p.pixels[static_cast<std::size_t>(row * w + col)] = *at(x + col, y + row);
      }
    }
  }
  keep(id, std::move(p));
}

void PlainFrame::write(int x, int y, Pixel colour) {
  *at(x, y) = colour;
}

}  // namespace frame_oracle
