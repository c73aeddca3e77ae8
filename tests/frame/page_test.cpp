// The game in a browser's page, which the player may close at any moment
// without the program hearing of it: what it saves and when, and the pause
// when the page is hidden; and the one save the desktop also makes early, of
// a new record as its game ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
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

// A page hidden while the game is already paused: the pause takes the hide.
// Once P ends the pause the game runs on; it does not pause again for a hide
// it was paused through.
TEST_F(PageTest, AHideDuringThePauseIsTakenByThePause) {
  start(true);
  game.mode = GameMode::Playing;
  // P down in the first frame, up in the second (paused); the pause's looks
  // see it up three times, then down, then up (the pause ends). The page
  // hides at the fourth snapshot, the pause's second look.
  headless::script_key_presses(Key::P, {true, false, false, false, false, true, false});
  headless::hide_page_after_snapshots(4);
  run_frame();
  run_frame();
  ASSERT_EQ(headless::paused_shown(), (std::vector<bool>{true, false}));
  // A pause begun again would wait for P for ever: a close request, at the
  // third snapshot, ends it.
  headless::request_close_after_snapshots(3);
  const int presented = headless::presented_frames();
  run_frame();
  EXPECT_EQ(headless::presented_frames(), presented + 1);
  EXPECT_EQ(headless::paused_shown(), (std::vector<bool>{true, false}));
  EXPECT_EQ(game.quit_requested, 0);
  headless::request_close_after_snapshots(0);
  shut_down();
}

// Another tab of the page saved its settings: the next frame learns the
// record the file holds now where it is higher, and TOP shows it. A tab
// hidden (and paused) when the other saved learns it in the frame its pause
// ends. The record is never lowered.
TEST_F(PageTest, ARecordSavedInAnotherTabIsLearned) {
  struct Case {
    const char* what;
    bool hidden;
    std::int32_t saved;  // by the other tab; this one's record is 777
    std::int32_t learned;
  };
  const Case cases[] = {
      {"a higher record", false, 9000, 9000},
      {"a higher record while hidden", true, 9000, 9000},
      {"a lower record", false, 500, 777},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(true);
    game.mode = GameMode::Playing;
    game.hi_score = 777;
    run_frame();
    if (c.hidden) {
      headless::hide_page();
      headless::script_key_presses(Key::P, {false, false, true, false});
    }
    std::ofstream(dir_.file("Skyward.dat"), std::ios::binary)
        << "[Game Data]\r\nHiScore = " << c.saved << "\r\nFullScreen = 0\r\n";
    headless::save_elsewhere();
    run_frame();
    EXPECT_EQ(game.hi_score, c.learned);
    EXPECT_EQ(headless::paused_shown().size(), c.hidden ? 2U : 0U);
    shut_down();
  }
}

}  // namespace
}  // namespace sky
