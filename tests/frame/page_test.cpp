// The game in a browser's page, which the player may close at any moment
// without the program hearing of it: what it saves and when, and the pause
// when the page is hidden; and the one save the desktop also makes early, of
// a new record as its game ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/world.h"
#include "platform/headless.h"
#include "shell/program.h"
#include "tests/support/temp_dir.h"

namespace sky {
namespace {

namespace headless = platform::headless;
using platform::Key;

class PageTest : public ::testing::Test {
 protected:
  void start(bool in_page) {
    headless::reset();
    headless::set_in_page(in_page);
    ASSERT_TRUE(start_up());
  }
  bool saved() const { return std::filesystem::exists(dir_.file("Skyward.dat")); }
  std::string settings() const { return testing::file_bytes(dir_.file("Skyward.dat")); }
  testing::TempDir dir_;
};

// The last city falls: GAME OVER shows for six seconds, then the attract
// pages come back with the score among today's best. A page saves at both
// moments, as it may be closed at any time; the desktop saves as the game
// ends only when it raised the all-time record, which a crash would cost.
TEST_F(PageTest, SavedAsAGameEndsInAPageOrAfterARecord) {
  struct Case {
    const char* what;
    bool in_page;
    std::int32_t score;  // the high score read at start-up is 4855
    bool saved_at_game_over;
    bool saved_after_game_over;
  };
  const Case cases[] = {
      {"desktop, no record", false, 4855, false, false},
      {"desktop, a record", false, 5432, true, false},
      {"page, no record", true, 100, true, true},
      {"page, a record", true, 5432, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir_.file("Skyward.dat"));
    start(c.in_page);
    game.mode = GameMode::Playing;
    game.score = c.score;
    for (City& city : cities) city.upright = 0;
    run_frame();
    ASSERT_EQ(game.mode, GameMode::GameOver);
    EXPECT_EQ(saved(), c.saved_at_game_over);
    if (c.saved_at_game_over) {
      const std::string hi = "HiScore = " + std::to_string(std::max(c.score, 4855));
      EXPECT_NE(settings().find(hi), std::string::npos) << settings();
    }
    std::filesystem::remove(dir_.file("Skyward.dat"));
    headless::advance_ms(6100);
    run_frame();
    ASSERT_EQ(game.mode, GameMode::TodaysBestPage);
    EXPECT_EQ(saved(), c.saved_after_game_over);
    shut_down();
    EXPECT_TRUE(saved());  // the end of the run saves everywhere
  }
}

// Each save is copied into the page's lasting storage; F12 also offers the
// screenshot as a download.
TEST_F(PageTest, SavesAreKeptAndTheScreenshotOffered) {
  start(true);
  headless::set_key(Key::F12, true);
  run_frame();
  headless::set_key(Key::F12, false);
  run_frame();
  ASSERT_EQ(headless::downloads().size(), 1U);
  EXPECT_EQ(headless::downloads()[0], dir_.file("screen.bmp"));
  EXPECT_EQ(headless::files_kept(), 1);
  shut_down();
  EXPECT_EQ(headless::files_kept(), 2);
}

// A hidden page saves from the page's own handler, before another frame: a
// page being closed runs none. The next frame pauses the game as P does; only
// P (or Start) ends that pause. Once the run is over, a hide saves nothing.
TEST_F(PageTest, HiddenPageSavesAtOnceAndPausesUntilP) {
  start(true);
  game.mode = GameMode::Playing;
  game.hi_score = 777;
  run_frame();
  const int presented = headless::presented_frames();
  headless::hide_page();
  EXPECT_NE(settings().find("HiScore = 777"), std::string::npos) << settings();
  // The pause polls P: up three times, then down, then up (released).
  headless::script_key_presses(Key::P, {false, false, false, false, true, false});
  run_frame();
  EXPECT_EQ(headless::presented_frames(), presented + 1);
  EXPECT_GE(headless::sleeps(), 4);
  EXPECT_EQ(game.mode, GameMode::Playing);
  EXPECT_EQ(game.quit_requested, 0);
  // The page was told of the pause as it began and as it ended.
  EXPECT_EQ(headless::paused_shown(), (std::vector<bool>{true, false}));
  shut_down();
  std::filesystem::remove(dir_.file("Skyward.dat"));
  headless::hide_page();
  EXPECT_FALSE(saved());
}

}  // namespace
}  // namespace sky
