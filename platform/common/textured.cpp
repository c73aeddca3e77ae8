// Textured sprites drawn in software into the frame buffer: rotated about the
// picture centre, black transparent, alpha-blended.
#include <algorithm>
#include <array>

#include "platform/common/checks.h"
#include "platform/common/frame_tiles.h"
#include "platform/common/turned.h"
#include "platform/pictures.h"
#include "platform/textured.h"

namespace platform {
namespace {

// Keeps a copy of each registered 32x32 picture and draws it in two stages. A draw only works out
// the screen box it may touch and hands a DrawOp to frame_tiles(); the pixels are mixed into the
// frame when paint_textured() runs for an area. The version stored in both texture and op ties a
// painting to the pixels its draw meant.
constexpr int texture_slots = 100;

struct Texture {
  bool exists = false;
  std::uint64_t version = 0;  // new for every picture registered
  std::array<Pixel, texture_size * texture_size> pixels{};
};

std::array<Texture, texture_slots>& textures() {
  static std::array<Texture, texture_slots> instance;
  return instance;
}

// Raised before use, so the first texture gets 1 and 0 stays with slots never filled.
std::uint64_t versions = 0;

// A turned 32x32 square stays within 23 pixels of its centre.
constexpr int reach = 23;

// Mixes each channel apart, rounding down: 200 over 100 at alpha 128 gives 38300 / 255 = 150.
// Alpha must not be negative; textured_draw() drops such draws.
Pixel blend(Pixel src, Pixel dst, int alpha) {
  if (alpha >= 255) return src;
  const auto mix = [alpha](Pixel s, Pixel d) {
    return (s * static_cast<Pixel>(alpha) + d * static_cast<Pixel>(255 - alpha)) / 255U;
  };
  const Pixel r = mix((src >> 16) & 0xFFU, (dst >> 16) & 0xFFU);
  const Pixel g = mix((src >> 8) & 0xFFU, (dst >> 8) & 0xFFU);
  const Pixel b = mix(src & 0xFFU, dst & 0xFFU);
  return (r << 16) | (g << 8) | b;
}

}  // namespace

bool textured_from_picture(int id) {
  if (id < 0 || id >= texture_slots) return false;
  // The copy below fills a fixed array, so a larger picture would run past its end.
  if (picture_width(id) != texture_size || picture_height(id) != texture_size) return false;
  frame_tiles().source_changing();
  Texture& texture = textures()[static_cast<std::size_t>(id)];
  const auto pixels = picture_pixels(id);
  std::copy(pixels.begin(), pixels.end(), texture.pixels.begin());
  texture.exists = true;
  texture.version = ++versions;
  return true;
}

void textured_draw(int id, int x, int y, int degrees, int alpha) {
  if (!drawing() || id < 0 || id >= texture_slots || alpha <= 0) return;
  const Texture& texture = textures()[static_cast<std::size_t>(id)];
  if (!texture.exists) return;
  // The box is clipped to the screen: x = 100 gives columns 93 to 138.
  const int x0 = std::max(x + 16 - reach, 0);
  const int y0 = std::max(y + 16 - reach, 0);
  const int x1 = std::min(x + 16 + reach, screen_width);
  const int y1 = std::min(y + 16 + reach, screen_height);
  if (x0 >= x1 || y0 >= y1) return;
  DrawOp op;
  op.kind = DrawOp::Kind::Textured;
  op.box = Rect{x0, y0, x1 - x0, y1 - y0};
  op.id = id;
  op.version = texture.version;
  op.x = x;
  op.y = y;
  op.degrees = degrees;
  op.alpha = alpha;
  frame_tiles().drawn(op);
}

// The area must lie on the screen, as pixels are indexed without a check.
void paint_textured(const DrawOp& op, const Rect& area) {
  const Texture& texture = textures()[static_cast<std::size_t>(op.id)];
  const bool current = texture.exists && texture.version == op.version;
  SKYWARD_CHECK(current, "a textured draw of a texture changed since");
  if (!current) return;
  // Turned from the op's unclipped position, so neighbouring areas painted separately agree on
  // every texel.
  const Turn turn(op.x, op.y, op.degrees);
  const auto screen = screen_for_painting();
  for (int sy = area.y; sy < area.y + area.h; ++sy) {
    for (int sx = area.x; sx < area.x + area.w; ++sx) {
      const int t = turn.texel(sx, sy);
      if (t < 0) continue;
      const Pixel texel = texture.pixels[static_cast<std::size_t>(t)];
      if (texel == 0) continue;
      Pixel& dst = screen[static_cast<std::size_t>(sy * screen_width + sx)];
      dst = blend(texel, dst, op.alpha);
    }
  }
}

}  // namespace platform
