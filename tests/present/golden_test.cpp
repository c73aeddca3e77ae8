// Whole frames with the game's own pictures, compared pixel by pixel with
// recorded frames kept in this folder: the first attract page, and a frame of
// play that pins the layering of every drawing step of the frame.
//
// To record the frames anew after an intended change of the art or the layout:
//   SKYWARD_RECORD=1 ctest --test-dir <build> -R GoldenFrame
// then look at the new PNGs in tests/present/ before committing them.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/world.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/pictures.h"
#include "platform/random.h"
#include "present/assets.h"
#include "present/stars.h"
#include "shell/program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace sky {
namespace {

constexpr int width = platform::screen_width;
constexpr int height = platform::screen_height;
constexpr std::uint32_t star_seed = 20260101;
constexpr int sprite_count = 23;

std::string golden_path(const std::string& name) {
  return std::string(SKYWARD_SOURCE_DIR) + "/tests/present/" + name + ".png";
}

bool recording() {
  const char* value = std::getenv("SKYWARD_RECORD");
  return value != nullptr && std::string(value) == "1";
}

bool all_sprites_loaded() {
  for (int i = 0; i < sprite_count; ++i) {
    if (!platform::picture_exists(i)) return false;
  }
  return true;
}

// The frame as an 8-bit RGB PNG (libpng's simplified interface).
bool write_png(const std::string& path, std::span<const platform::Pixel> pixels) {
  std::vector<png_byte> rgb;
  rgb.reserve(pixels.size() * 3);
  for (platform::Pixel p : pixels) {
    rgb.push_back(static_cast<png_byte>((p >> 16) & 0xFFU));
    rgb.push_back(static_cast<png_byte>((p >> 8) & 0xFFU));
    rgb.push_back(static_cast<png_byte>(p & 0xFFU));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

// A 640x480 PNG as 0xRRGGBB pixels; nullopt when it cannot be read or has
// another size.
std::optional<std::vector<platform::Pixel>> read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  if (image.width != width || image.height != height) {
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return std::nullopt;
  std::vector<platform::Pixel> pixels(static_cast<std::size_t>(width * height));
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = (platform::Pixel{rgb[3 * i]} << 16) | (platform::Pixel{rgb[3 * i + 1]} << 8) |
                platform::Pixel{rgb[3 * i + 2]};
  }
  return pixels;
}

// The first attract page at rest over the hills and the stars, with the HUD of
// a finished game and a filled today's-best table.
void draw_attract_frame() {
  testing::fresh_world();
  platform::random_seed(star_seed);
  make_stars();
  load_assets();
  game.mode = GameMode::TodaysBestPage;
  game.page_scroll_y = 90;
  game.title_frame = 1;
  game.score = 1230;
  game.hi_score = 4855;
  todays_best = {"004855", "001230", "000075"};
  game.deadline = platform::deadline_in(5000);
  testing::run_frames(1);
}

// Records the frame as tests/present/<name>.png when recording, otherwise
// compares it with that file and, on a difference, keeps it as
// <name>_actual.png in the current directory.
void expect_golden(const std::string& name, std::span<const platform::Pixel> frame) {
  const std::string path = golden_path(name);
  if (recording()) {
    ASSERT_TRUE(write_png(path, frame)) << "cannot write " << path;
    GTEST_SKIP() << "recorded " << path;
  }
  ASSERT_TRUE(std::filesystem::exists(path))
      << "no recorded frame at " << path << "; record it with SKYWARD_RECORD=1";
  const std::optional<std::vector<platform::Pixel>> golden = read_png(path);
  ASSERT_TRUE(golden.has_value()) << path << " is not a readable 640x480 PNG";
  int differing = 0;
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto i = static_cast<std::size_t>(y * width + x);
      if (frame[i] == (*golden)[i]) continue;
      ++differing;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (differing != 0) {
    const std::string actual = (std::filesystem::current_path() / (name + "_actual.png")).string();
    write_png(actual, frame);
    ADD_FAILURE() << differing << " pixels differ within x " << left << ".." << right << ", y "
                  << top << ".." << bottom << "; this frame is in " << actual
                  << "\nif the change is intended, record again with SKYWARD_RECORD=1";
  }
}

TEST(GoldenFrameTest, AttractFrameMatchesTheRecordedOne) {
  draw_attract_frame();
  ASSERT_TRUE(all_sprites_loaded()) << "load_assets() left pictures out";
  ASSERT_EQ(game.mode, GameMode::TodaysBestPage);
  expect_golden("attract_frame", platform::frame_buffer());
}

// The frame of play: a stage-1 wave scripted through the random numbers and a
// player scripted through the mouse, run by the real start-up and frame loop,
// so what the recorded frame pins is the order of the frame's drawing steps:
// the meteors under the explosions, the hills over the lower part of a site's
// fire, the explosions over the hills and under the HUD, the shells with
// their target markers and the cross-hair over the sky.
namespace play {

constexpr int cursor_x = 250;
constexpr int cursor_y = 280;

// A rock of the wave; release_tick counts beats of 9 frames from the start of
// play, and a rock not released by the frame shown stays above the screen.
struct Rock {
  int x;
  int speed_index;  // 0 or 1 in stage 1: 0.5 or 0.6 pixels a frame
  int kind;         // 0 to 2 in stage 1
  int release_tick;
};

constexpr int never = 101;  // the latest tick of stage 1, after the frame shown

// The rock over the middle city comes down on it in frame 708; a group of
// eight falls behind it towards the right; the rest come after the frame shown.
const std::vector<Rock> rocks = {
    {290, 1, 0, 1},     {350, 1, 1, 47},    {380, 0, 0, 43},    {420, 1, 2, 49},
    {455, 1, 0, 45},    {400, 0, 1, 39},    {480, 0, 2, 44},    {330, 0, 2, 41},
    {510, 1, 1, 48},    {160, 0, 0, never}, {200, 0, 0, never}, {240, 0, 0, never},
    {100, 0, 0, never}, {140, 0, 0, never}, {180, 0, 0, never}, {220, 0, 0, never},
    {260, 0, 0, never}, {300, 0, 0, never}, {340, 0, 0, never}, {380, 0, 0, never},
};

// A click of one button at (x, y) in a frame counted from the start of play.
struct Shot {
  int frame;
  int x;
  int y;
  bool left;
};

// Over the score; into the group, twice; and two shells still flying in the
// frame shown.
const std::vector<Shot> shots = {
    {595, 180, 0, true},   {625, 430, 150, false}, {670, 500, 120, false},
    {725, 100, 250, true}, {745, 560, 60, false},
};
constexpr int cursor_moves_at = 750;
constexpr int shown_frame = 757;

// The draws of build_wave for one stage-1 rock, in its order: x - 10, the
// target site (stage 1 does not use it), speed, kind, release tick - 1.
std::vector<int> wave_script() {
  std::vector<int> draws;
  for (const Rock& rock : rocks) {
    draws.insert(draws.end(), {rock.x - 10, 0, rock.speed_index, rock.kind, rock.release_tick - 1});
  }
  return draws;
}

// The mouse in play frame f: a shot clicks its button at its point, and the
// cursor stays there until the next shot or until it moves aside.
void set_mouse_for(int f, int& x, int& y) {
  bool left = false;
  bool right = false;
  for (const Shot& shot : shots) {
    if (shot.frame != f) continue;
    x = shot.x;
    y = shot.y;
    left = shot.left;
    right = !shot.left;
  }
  if (f == cursor_moves_at) {
    x = cursor_x;
    y = cursor_y;
  }
  platform::headless::set_mouse(x, y, left, right);
}

// From start-up: a click on the attract page, "GET READY", then play up to the
// frame shown.
void play_to_the_shown_frame() {
  platform::headless::script_random(wave_script());
  platform::headless::set_mouse(320, 240, true, false);
  testing::run_frames(1);
  platform::headless::set_mouse(320, 240, false, false);
  while (game.mode == GameMode::GetReady) testing::run_frames(1);
  ASSERT_EQ(game.mode, GameMode::Playing);
  int x = 320;
  int y = 240;
  for (int f = 1; f <= shown_frame; ++f) {
    set_mouse_for(f, x, y);
    testing::run_frames(1);
  }
}

template <class List>
int live(const List& list) {
  return static_cast<int>(
      std::count_if(list.begin(), list.end(), [](const auto& r) { return r.alive == 1; }));
}

// What the frame is meant to show, so that a change of the rules that empties
// the scene fails here instead of being recorded.
void expect_the_scene() {
  EXPECT_EQ(game.mode, GameMode::Playing);
  EXPECT_EQ(ground_sites[2].state, SiteState::Burning);
  EXPECT_EQ(cities[1].upright, 1);
  EXPECT_GE(live(explosions), 8);
  EXPECT_EQ(live(shells), 2);
  EXPECT_GE(live(meteors), 4);
}

}  // namespace play

TEST(GoldenFrameTest, PlayFrameMatchesTheRecordedOne) {
  platform::headless::reset();
  std::vector<platform::Pixel> frame;
  {
    testing::TempDir dir;  // the settings file of the run lives here
    ASSERT_TRUE(start_up());
    ASSERT_TRUE(all_sprites_loaded()) << "load_assets() left pictures out";
    play::play_to_the_shown_frame();
    play::expect_the_scene();
    const std::span<const platform::Pixel> shown = platform::frame_buffer();
    frame.assign(shown.begin(), shown.end());
    shut_down();
  }
  expect_golden("play_frame", frame);
}

}  // namespace
}  // namespace sky
