// Whole frames on the headless platform with a replay shown: the record game
// from the attract pages (R), coming back to the first page with the player's
// record and day's best unchanged and no file written; --play's pause, which
// presents nothing more until the line changes, and its end held until
// Escape, with no replay file written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "game/world.h"
#include "platform/headless.h"
#include "platform/pictures.h"
#include "shell/program.h"
#include "shell/replay_keeping.h"
#include "shell/replay_line.h"
#include "shell/replay_viewer.h"
#include "tests/support/temp_dir.h"

namespace sky {
namespace {

namespace headless = platform::headless;
namespace fs = std::filesystem;
using platform::Key;

std::map<std::string, std::string> folder_files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    files[e.path().filename().string()] = testing::file_bytes(e.path());
  }
  return files;
}

// Escape down at snapshot `at`, so that the look after it finds it released;
// a close request some looks later ends a viewer that missed it.
void escape_at(std::size_t at) {
  std::vector<bool> downs(at + 2, false);
  downs[at] = true;
  headless::script_key_presses(Key::Escape, downs);
  headless::request_close_after_snapshots(static_cast<int>(at) + 50);
}

class ReplayViewerTest : public ::testing::Test {
 protected:
  // A game nobody shoots in, played to its end, kept as the record game.
  void SetUp() override {
    headless::reset();
    ASSERT_TRUE(start_up());
    run_frame();
    headless::press_start_control();
    run_frame();
    ASSERT_EQ(game.mode, GameMode::GetReady);
    for (int f = 0; f < 400000 && !on_attract_page(game.mode); ++f) run_frame();
    ASSERT_TRUE(on_attract_page(game.mode));
    fs::copy_file(dir_.file(last_replay_name), dir_.file(record_replay_name));
    const ReplayResult read = load_replay_file(dir_.file(record_replay_name));
    ASSERT_TRUE(std::holds_alternative<Replay>(read));
    frames_ = std::get<Replay>(read).frames.size();
    ASSERT_GT(frames_, 100U);
  }

  testing::TempDir dir_;
  std::size_t frames_ = 0;
};

TEST_F(ReplayViewerTest, TheAttractPagesPlayTheRecordGameAndComeBackAsStartUpLeavesThem) {
  game.hi_score = 4321;
  todays_best = {"004321", "000900", "000000"};
  game.mode = GameMode::MusicCreditsPage;
  const auto files = folder_files(dir_.path());
  const int presented = headless::presented_frames();
  const int looks = headless::keyboard_snapshots();
  headless::press_watch();
  escape_at(frames_);  // the frame's own look is snapshot 0, the viewer's 1..
  run_frame();
  // Every frame shown once, then the last again with REPLAY END, then this
  // frame's own present.
  EXPECT_EQ(headless::presented_frames() - presented, static_cast<int>(frames_) + 2);
  EXPECT_EQ(headless::keyboard_snapshots() - looks, static_cast<int>(frames_) + 2);
  EXPECT_EQ(game.mode, GameMode::TodaysBestPage);
  EXPECT_EQ(game.quit_requested, 0);
  EXPECT_EQ(game.hi_score, 4321);
  EXPECT_EQ(todays_best, (std::array<std::string, 3>{"004321", "000900", "000000"}));
  EXPECT_EQ(meteors.size(), 0U);
  EXPECT_EQ(folder_files(dir_.path()), files);
}

// A file dropped during a game waits for the pages, and plays there as the
// record game would; one that is no replay is said in one line and shows
// nothing.
TEST_F(ReplayViewerTest, ADroppedReplayPlaysOnTheAttractPages) {
  const std::string dropped = dir_.file("from a friend.skyreplay");
  fs::copy_file(dir_.file(record_replay_name), dropped);
  headless::drop_file(dropped);
  game.mode = GameMode::Playing;
  int presented = headless::presented_frames();
  run_frame();
  EXPECT_EQ(headless::presented_frames() - presented, 1) << "played during the game";
  game.mode = GameMode::CreditsPage;
  presented = headless::presented_frames();
  escape_at(frames_);
  run_frame();
  EXPECT_EQ(headless::presented_frames() - presented, static_cast<int>(frames_) + 2);
  EXPECT_EQ(game.mode, GameMode::TodaysBestPage);

  const std::string junk = dir_.file("notes.txt");
  std::ofstream(junk) << "not a replay\n";
  headless::drop_file(junk);
  game.mode = GameMode::CreditsPage;
  const std::size_t lines = headless::failure_lines().size();
  presented = headless::presented_frames();
  run_frame();
  EXPECT_EQ(headless::presented_frames() - presented, 1);
  ASSERT_EQ(headless::failure_lines().size(), lines + 1);
  EXPECT_EQ(headless::failure_lines().back(), junk + ": this is not a Skyward replay file");
}

TEST_F(ReplayViewerTest, WithoutARecordGameTheWatchKeyDoesNothing) {
  fs::remove(dir_.file(record_replay_name));
  game.mode = GameMode::CreditsPage;
  const int presented = headless::presented_frames();
  headless::press_watch();
  run_frame();
  EXPECT_EQ(headless::presented_frames() - presented, 1);
  EXPECT_EQ(game.mode, GameMode::CreditsPage);
  EXPECT_FALSE(record_game_kept());
}

TEST_F(ReplayViewerTest, PausedTheViewerShowsNoFrameUntilItsLineChanges) {
  shut_down();
  headless::reset();
  const int presented = headless::presented_frames();
  // P down at the viewer's 10th look, released at the 11th: ten frames shown,
  // then the PAUSED line once; Escape ends it twenty looks later.
  std::vector<bool> p(11, false);
  p[9] = true;
  headless::script_key_presses(Key::P, p);
  escape_at(29);
  EXPECT_EQ(watch_replay_file(dir_.file(record_replay_name)), 0);
  EXPECT_EQ(headless::presented_frames() - presented, 11);
}

TEST_F(ReplayViewerTest, PlayShowsEveryFrameThenHoldsTheEnd) {
  shut_down();
  headless::reset();
  const auto files = folder_files(dir_.path());
  const int presented = headless::presented_frames();
  escape_at(frames_);
  EXPECT_EQ(watch_replay_file(dir_.file(record_replay_name)), 0);
  EXPECT_EQ(headless::presented_frames() - presented, static_cast<int>(frames_) + 1);
  auto after = folder_files(dir_.path());
  after.erase("Skyward.dat");  // shut_down writes the settings, as any run does
  auto before = files;
  before.erase("Skyward.dat");
  EXPECT_EQ(after, before);
}

// The line's band is a picture of its own (start-up has loaded the program's
// icon), drawn below the score line, whose digits it must leave whole.
TEST(ReplayLineTest, TheBandLiesBelowTheScoreLine) {
  testing::TempDir dir;
  headless::reset();
  ASSERT_TRUE(start_up());
  platform::clear_screen(0);
  draw_replay_line("REPLAY END");
  const auto frame = platform::frame_buffer();
  constexpr int width = 640;
  constexpr int score_line_bottom = 48;  // the digits' cells, from y 5
  int band_row = -1;
  for (int y = 0; y < 100 && band_row < 0; ++y) {
    if (frame[static_cast<std::size_t>(y * width + 112)] == 0x00182030) band_row = y;
  }
  EXPECT_GT(band_row, score_line_bottom);
  for (int y = 0; y <= score_line_bottom; ++y) {
    for (int x = 0; x < width; ++x) {
      ASSERT_EQ(frame[static_cast<std::size_t>(y * width + x)], 0U) << "at " << x << ", " << y;
    }
  }
  shut_down();
}

}  // namespace
}  // namespace sky
