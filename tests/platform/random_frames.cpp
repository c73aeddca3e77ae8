/*
 * Makes up frames from a seed and sends each drawing call twice, to the platform and to a plain
 * frame, so that the two can be compared. random_item() and random_event() only describe what is
 * to be done. The draw() and happen() overloads, reached through std::visit, carry it out on both
 * sides with the same arguments. All choices come from one generator, so an added, dropped or
 * reordered call to it changes every frame that follows for a given seed.
 */
#include "tests/platform/random_frames.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "platform/common/frame_tiles.h"
#include "platform/headless.h"
#include "platform/textured.h"

namespace frame_oracle {
namespace {

using platform::ClipRect;

// The pictures: three sprites of any size, a sheet of six 24x24 frames in a
// row, a font of ten 8x12 glyphs, two 32x32 pictures registered as textured
// sprites, and the one the grabs store. Picture 9 never exists.
constexpr int sprite_count = 3;
constexpr int sheet = 4;
constexpr int sheet_frame = 24;
constexpr int sheet_frames = 6;
constexpr int font = 5;
constexpr int glyph_width = 8;
constexpr int glyph_height = 12;
constexpr int glyphs = 10;
constexpr std::array<int, 2> textures = {6, 7};
constexpr int grabbed = 8;
constexpr int missing = 9;
// The grabbed picture does not exist until the first grab, so early draws of it are draws of a
// missing picture. The sheet and the font are left out because SheetFrame and Text draw them.
constexpr std::array<int, 6> drawn_ids = {1, 2, 3, grabbed, textures[0], missing};

constexpr int frame_width = platform::screen_width;
constexpr int frame_height = platform::screen_height;

// A place from a little off the top-left to a little off the bottom-right.
constexpr int margin = 60;

}  // namespace

// plain must hold at least as many pixels as shown, since only the length of shown bounds the
// comparison. The first difference is reported: at a width of 640, index 1290 is pixel 10,2.
testing::AssertionResult same_frame(std::span<const Pixel> shown, std::span<const Pixel> plain) {
  if (std::equal(shown.begin(), shown.end(), plain.begin())) return testing::AssertionSuccess();
  const auto [s, p] = std::mismatch(shown.begin(), shown.end(), plain.begin());
  const auto at = static_cast<int>(s - shown.begin());
  const int x = at % frame_width;
  const int y = at / frame_width;
  return testing::AssertionFailure()
         << "pixel " << x << "," << y << " (tile " << x / platform::tile_width << ","
         << y / platform::tile_height << ") is 0x" << std::hex << *s
         << ", painting every draw in order gives 0x" << *p;
}

RandomFrames::RandomFrames(std::uint32_t seed) : rng_(seed) {
  for (int id = 1; id <= sprite_count; ++id) happen(Store{id});
  happen(Store{sheet});
  happen(Store{font});
  // A texture is registered from the picture of the same number, so the store comes first. Later
  // events store and register separately, so the picture can change without its texture being
  // registered again.
  for (const int id : textures) {
    happen(Store{id});
    happen(Register{id});
  }
  for (int i = 0; i < 25; ++i) scene_.push_back(random_item());
}

// Gives 0 to n - 1; n must be above zero. A plain remainder gives the same numbers with every
// standard library, which the standard distributions do not promise.
int RandomFrames::pick(int n) {
  return static_cast<int>(rng_() % static_cast<unsigned>(n));
}

// Both ends are included: between(-1, 10) is -1 + pick(12), so -1 to 10.
int RandomFrames::between(int low, int high) {
  return low + pick(high - low + 1);
}

std::size_t RandomFrames::index_below(std::size_t n) {
  return rng_() % n;
}

// Opaque colours, black holes, colours dark enough to turn black and bits
// above the 24 of a colour.
std::vector<Pixel> RandomFrames::random_pixels(int width, int height) {
  std::vector<Pixel> pixels(static_cast<std::size_t>(width * height));
  for (Pixel& p : pixels) {
    // Of twenty kinds six are holes, one is dark, one has its top byte set and twelve are plain
    // colours. The dark mask keeps three bits of each channel: 0x123456 becomes 0x020406.
    const int kind = pick(20);
    const auto colour = static_cast<Pixel>(rng_() & 0x00FFFFFFU);
    if (kind < 6) {
      p = 0;
    } else if (kind == 6) {
      p = colour & 0x00070707U;
    } else if (kind == 7) {
      p = colour | 0xFF000000U;
    } else {
      p = colour;
    }
  }
  return pixels;
}

RandomFrames::Item RandomFrames::random_item() {
  const int x = between(-margin, frame_width);
  const int y = between(-margin, frame_height);
  switch (pick(10)) {
    case 0:
    case 1:
    case 2: {
      Sprite s{drawn_ids[index_below(drawn_ids.size())], x, y, std::nullopt};
      // Two sprites in three carry no clip and are drawn with whatever clip their picture holds by
      // then. A width or height of 0 is possible, as is a clip reaching past the picture.
      if (pick(3) == 0) s.clip = ClipRect{between(-2, 40), between(-2, 30), pick(70), pick(50)};
      return s;
    }
    case 3:
      // Frame 6 is one too many: its clip starts at 6 x 24 = 144, the sheet's right edge.
      return SheetFrame{pick(sheet_frames + 1), x, y};
    case 4: {
      // Glyphs are 8 wide, so an advance of 6 or 7 makes neighbours overlap and one above 8 leaves
      // gaps.
      Text t{x, y, between(6, 12), {}};
      for (int n = between(1, 12); n > 0; --n) t.glyphs.push_back(between(-1, glyphs));
      return t;
    }
    case 5:
    case 6:
    case 7:
      // Angles go up to two full turns either way, and alpha also falls below 0 and above 255.
      return Turned{textures[static_cast<std::size_t>(pick(2))], x, y, between(-720, 720),
                    pick(3) == 0 ? 255 : between(-10, 300)};
    default: {
      Stars s;
      for (int n = between(1, 30); n > 0; --n) {
        s.stars.push_back({between(-2, frame_width + 1), between(-2, frame_height + 1),
                           static_cast<std::uint32_t>(rng_())});
      }
      return s;
    }
  }
}

RandomFrames::Event RandomFrames::random_event(bool within_frame) {
  // Between frames only the first four cases can come up, so writes and reads of the frame buffer
  // must stay numbered after them.
  const int kinds = within_frame ? 7 : 4;
  switch (pick(kinds)) {
    case 0:
      return Store{between(1, grabbed - 1)};
    case 1:
      return Register{textures[static_cast<std::size_t>(pick(2))]};
    case 2:
      return Free{between(1, grabbed)};
    case 3:
      return Grab{between(-20, frame_width), between(-20, frame_height), between(1, 120),
                  between(1, 80)};
    case 4:
    case 5:
      // Unlike a grab, a write must lie on the screen, because its place indexes the buffer
      // directly.
      return Write{pick(frame_width), pick(frame_height), static_cast<Pixel>(rng_() & 0x00FFFFFFU)};
    default:
      return Read{};
  }
}

// One thing about an item changes: mostly a step or a turn, as motion from
// one frame to the next.
void RandomFrames::change(Item& item) {
  const int dx = between(-3, 3);
  const int dy = between(-3, 3);
  const bool move = pick(2) == 0;
  std::visit(
      [&](auto& i) {
        using T = std::decay_t<decltype(i)>;
        if constexpr (std::is_same_v<T, Stars>) {
          Star& star = i.stars[index_below(i.stars.size())];
          if (move) {
            star.x += dx;
          } else {
            star.packed_rgb = static_cast<std::uint32_t>(rng_());
          }
        } else if (move) {
          i.x += dx;
          i.y += dy;
        } else if constexpr (std::is_same_v<T, Sprite>) {
          // The clip stays with the item, so it is now set on another picture.
          i.id = drawn_ids[index_below(drawn_ids.size())];
        } else if constexpr (std::is_same_v<T, SheetFrame>) {
          i.frame = (i.frame + 1) % (sheet_frames + 1);
        } else if constexpr (std::is_same_v<T, Text>) {
          i.glyphs[index_below(i.glyphs.size())] = between(-1, glyphs);
        } else if constexpr (std::is_same_v<T, Turned>) {
          if (pick(2) == 0) {
            i.degrees += dx == 0 ? 1 : dx;
          } else {
            i.alpha = between(1, 255);
          }
        }
      },
      item);
}

void RandomFrames::change_scene() {
  // Up to three changes, and the same item may be hit twice. The scene keeps between 10 and 40
  // items, so the index picks here and below never get an empty range.
  for (int n = pick(4); n > 0; --n) change(scene_[index_below(scene_.size())]);
  if (scene_.size() < 40 && pick(4) == 0) {
    const auto at = static_cast<std::ptrdiff_t>(index_below(scene_.size() + 1));
    scene_.insert(scene_.begin() + at, random_item());
  }
  if (scene_.size() > 10 && pick(4) == 0) {
    scene_.erase(scene_.begin() + static_cast<std::ptrdiff_t>(index_below(scene_.size())));
  }
  if (pick(30) == 0) {
    // Swapping neighbours changes only which of them is painted over the other.
    const std::size_t i = index_below(scene_.size() - 1);
    std::swap(scene_[i], scene_[i + 1]);
  }
  if (pick(60) == 0) clear_colour_ = static_cast<Pixel>(rng_());
}

testing::AssertionResult RandomFrames::draw_frame() {
  change_scene();
  reads_ = testing::AssertionSuccess();
  if (pick(50) != 0) {
    platform::clear_screen(clear_colour_);
    plain_.clear(clear_colour_);
  }
  // One frame in twelve has an event. The loop runs up to scene_.size(), so an event can also
  // follow the last draw, while scene_.size() + 1 is never reached and means none.
  const std::size_t event_at = pick(12) == 0 ? index_below(scene_.size() + 1) : scene_.size() + 1;
  const Event event = random_event(true);
  for (std::size_t i = 0; i <= scene_.size(); ++i) {
    if (i == event_at) std::visit([this](const auto& e) { happen(e); }, event);
    if (i < scene_.size()) std::visit([this](const auto& item) { draw(item); }, scene_[i]);
  }
  // Holds only the result of a read made half-way; the finished frame is not compared here.
  return reads_;
}

void RandomFrames::between_frames() {
  if (pick(25) == 0) std::visit([this](const auto& e) { happen(e); }, random_event(false));
}

void RandomFrames::draw(const Sprite& s) {
  if (s.clip) {
    platform::set_clip(s.id, s.clip->left, s.clip->top, s.clip->width, s.clip->height);
    plain_.set_clip(s.id, s.clip->left, s.clip->top, s.clip->width, s.clip->height);
  }
  platform::draw_picture(s.id, s.x, s.y);
  plain_.draw(s.id, s.x, s.y);
}

void RandomFrames::draw(const SheetFrame& s) {
  draw(Sprite{sheet, s.x, s.y, ClipRect{s.frame * sheet_frame, 0, sheet_frame, sheet_frame}});
}

// Glyph by glyph, as the game's fonts draw text.
void RandomFrames::draw(const Text& t) {
  int pen = t.x;
  for (const int g : t.glyphs) {
    if (g >= 0) {
      draw(Sprite{font, pen, t.y, ClipRect{g * glyph_width, 0, glyph_width, glyph_height}});
    }
    // A blank moves the pen too.
    pen += t.advance;
  }
}

void RandomFrames::draw(const Turned& t) {
  platform::textured_draw(t.id, t.x, t.y, t.degrees, t.alpha);
  plain_.draw_turned(t.id, t.x, t.y, t.degrees, t.alpha);
}

void RandomFrames::draw(const Stars& s) {
  for (const Star& star : s.stars) {
    platform::plot(star.x, star.y, star.packed_rgb);
    plain_.plot(star.x, star.y, star.packed_rgb);
  }
}

// A picture stored again keeps its size mostly, so only its version tells
// its draws apart; textures keep theirs.
void RandomFrames::happen(const Store& e) {
  int w = platform::picture_width(e.id);
  int h = platform::picture_height(e.id);
  if (e.id == sheet) {
    w = sheet_frame * sheet_frames;
    h = sheet_frame;
  } else if (e.id == font) {
    w = glyph_width * glyphs;
    h = glyph_height;
  } else if (e.id == textures[0] || e.id == textures[1]) {
    w = 32;
    // Textures are always 32x32, the size PlainFrame keeps for them.
    h = 32;
  } else if (w == 0 || pick(3) == 0) {
    w = between(1, 90);
    h = between(1, 60);
  }
  std::vector<Pixel> pixels = random_pixels(w, h);
  // The plain frame takes a copy, so it must come before the call that moves the pixels away.
  plain_.store(e.id, w, h, pixels);
  platform::picture_from_pixels(e.id, w, h, std::move(pixels));
}

void RandomFrames::happen(const Register& e) {
  platform::textured_from_picture(e.id);
  plain_.register_texture(e.id);
}

void RandomFrames::happen(const Free& e) {
  platform::free_picture(e.id);
  plain_.free(e.id);
}

void RandomFrames::happen(const Grab& e) {
  platform::grab_screen(grabbed, e.x, e.y, e.w, e.h);
  plain_.grab(grabbed, e.x, e.y, e.w, e.h);
}

void RandomFrames::happen(const Write& e) {
  platform::headless::writable_frame_buffer()[static_cast<std::size_t>(e.y * frame_width + e.x)] =
      e.colour;
  plain_.write(e.x, e.y, e.colour);
}

void RandomFrames::happen(const Read&) {
  if (reads_) reads_ = same_frame(platform::frame_buffer(), plain_.pixels());
}

}  // namespace frame_oracle
