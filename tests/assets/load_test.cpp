// load_assets and load_program_icon on the headless platform, with the
// pictures and sounds compiled into this build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/embedded.h"
#include "game/asset_ids.h"
#include "game/world.h"
#include "platform/headless.h"
#include "platform/pictures.h"
#include "platform/textured.h"
#include "present/assets.h"
#include "present/font.h"
#include "tests/support/world_fixture.h"

namespace {

using sky::testing::WorldTest;

// An empty result from find counts as missing, and the first one ends the search. An empty list
// gives true.
bool all_embedded(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (assets::find(name).empty()) return false;
  }
  return true;
}

// The index here is the number in the file name, not the place in the load order.
const std::vector<std::string> sound_files = {"sounds/00.wav", "sounds/01.wav", "sounds/02.wav",
                                              "sounds/03.wav"};

class LoadAssetsTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The fonts are globals that outlive a test. Zeroed here, they cannot pass the size checks on
    // values left by an earlier load.
    for (sky::SpriteFont* font : {&sky::digit_font, &sky::letter_font, &sky::message_font}) {
      font->glyph_w = 0;
      font->glyph_h = 0;
    }
  }
};

TEST_F(LoadAssetsTest, SoundsLoadFireExplosionWaveClearedSiteHitInThatOrder) {
  ASSERT_TRUE(all_embedded(sound_files));
  sky::game.use_audio = 1;
  sky::load_assets();
  const auto& loads = platform::headless::loaded_sounds();
  ASSERT_EQ(loads.size(), 4U);
  // Each entry is both the id expected at that place and the file's number: the first load must
  // have id 1 and the length of sounds/01.wav.
  const int order[] = {1, 0, 2, 3};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(loads[i].id, order[i]) << "load " << i;
    const std::string name = "sounds/0" + std::to_string(order[i]) + ".wav";
    EXPECT_EQ(loads[i].bytes, assets::find(name).size()) << "the whole file image of " << name;
  }
}

TEST_F(LoadAssetsTest, NoSoundIsLoadedWithSoundEffectsOff) {
  sky::game.use_audio = 0;
  sky::load_assets();
  EXPECT_TRUE(platform::headless::loaded_sounds().empty());
}

TEST_F(LoadAssetsTest, FontGlyphSizesComeFromTheSheets) {
  ASSERT_TRUE(all_embedded({"sprites/00.png", "sprites/01.png", "sprites/02.png"}));
  sky::load_assets();
  EXPECT_EQ(sky::digit_font.glyph_w, 22);
  EXPECT_EQ(sky::digit_font.glyph_h, 44);
  EXPECT_EQ(sky::letter_font.glyph_w, 25);
  EXPECT_EQ(sky::letter_font.glyph_h, 30);
  EXPECT_EQ(sky::message_font.glyph_w, 22);
  EXPECT_EQ(sky::message_font.glyph_h, 20);
}

TEST_F(LoadAssetsTest, EveryEmbeddedSpriteBecomesAPictureOfItsNumber) {
  sky::load_assets();
  // The bound is inclusive, so Meteor5 is checked too. The number is padded to two digits: 7 gives
  // sprites/07.bmp, 12 gives sprites/12.png.
  for (int n = 0; n <= sky::id(sky::SpriteId::Meteor5); ++n) {
    const std::string digits = std::string(n < 10 ? "0" : "") + std::to_string(n);
    const bool bmp = n >= 6 && n <= 8;
    const std::string name = "sprites/" + digits + (bmp ? ".bmp" : ".png");
    // Checked both ways: a file that is not embedded passes only if no picture has its number.
    EXPECT_EQ(platform::picture_exists(n), !assets::find(name).empty()) << name;
  }
  // The number the screenshot grabs the screen into is no asset's.
  EXPECT_FALSE(platform::picture_exists(99));
}

// Each textured sprite, drawn unturned and opaque on a white screen, shows
// the picture of its number pixel for pixel.
TEST_F(LoadAssetsTest, TexturedSpritesAreRegisteredFromPictures6To8) {
  if (!all_embedded({"sprites/06.bmp", "sprites/07.bmp", "sprites/08.bmp"})) {
    GTEST_SKIP() << "textures not made yet";
  }
  sky::load_assets();
  for (const int n : {6, 7, 8}) {
    ASSERT_TRUE(platform::picture_exists(n));
    constexpr platform::Pixel white = 0xFFFFFF;
    // Cleared for each sprite, as all three are drawn at the same place and the last one would
    // show through the next one's clear texels.
    platform::clear_screen(white);
    platform::textured_draw(n, 100, 100, 0, 255);
    const auto source = platform::picture_pixels(n);
    const auto screen = platform::frame_buffer();
    int shown = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const platform::Pixel texel = source[static_cast<std::size_t>(y * 32 + x)];
        // The screen is 640 pixels wide and the sprite's corner is at 100, 100. For x 5, y 2 the
        // texel is 2 * 32 + 5 = 69 and the screen pixel 102 * 640 + 105 = 65385.
        const platform::Pixel drawn = screen[static_cast<std::size_t>((100 + y) * 640 + 100 + x)];
        // A texel of 0 is transparent, so the white behind it must remain.
        EXPECT_EQ(drawn, texel == 0 ? white : texel) << "sprite " << n << " at " << x << ", " << y;
        if (texel != 0) ++shown;
      }
    }
    // A picture of nothing but 0 texels would pass every comparison above on an untouched white
    // screen.
    EXPECT_GT(shown, 0) << "sprite " << n << " shows nothing";
  }
}

TEST_F(LoadAssetsTest, ProgramIconIsPicture98) {
  // A build without the icon must answer -1, and there is then no picture to measure.
  if (assets::find("icon.png").empty()) {
    EXPECT_EQ(sky::load_program_icon(), -1);
    return;
  }
  EXPECT_EQ(sky::load_program_icon(), 98);
  EXPECT_EQ(platform::picture_width(98), 32);
  EXPECT_EQ(platform::picture_height(98), 32);
}

}  // namespace
