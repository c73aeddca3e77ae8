// Whole frames on the headless platform with the game controllers' and the
// keyboard's controls: Start starts a game on an attract page without then
// pausing it and pauses it in play, Back quits, a quit request ends the pause
// and the program, the stick keeps to the cross-hair's reach, and a held fire
// control fires one shell every 20 frames, 20 shells a cannon.
#include <gtest/gtest.h>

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

constexpr int cooldown_frames = 20;
constexpr int shells_a_stage = 20;
constexpr int cursor_max_x = 608;
constexpr int cursor_max_y = 320;

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::reset();
    ASSERT_TRUE(start_up());
    run_frame();
    ASSERT_EQ(game.mode, GameMode::TodaysBestPage);
  }

  // P pressed and released after 50 snapshots: a pause that should not have
  // begun ends there, to be seen, instead of waiting for ever.
  static void end_any_pause_later() {
    std::vector<bool> p(52, false);
    p[50] = true;
    headless::script_key_presses(Key::P, p);
  }

  // A frame; true when the game paused in it (the pause polls the keyboard).
  static bool frame_paused() {
    const int before = headless::keyboard_snapshots();
    run_frame();
    return headless::keyboard_snapshots() > before + 1;
  }

  // A game started with a start control, run on to play with the sky empty,
  // so that nothing ends the stage.
  static void play() {
    headless::press_start_control();
    run_frame();
    ASSERT_EQ(game.mode, GameMode::GetReady);
    for (int f = 0; f < 1000 && game.mode != GameMode::Playing; ++f) run_frame();
    ASSERT_EQ(game.mode, GameMode::Playing);
    meteors.clear();
  }

  testing::TempDir dir_;
};

// The Start button's press on an attract page starts a game; its release,
// which comes during GET READY, does not pause it. Pressed and released
// again, it pauses.
TEST_F(ControlsTest, StartOnAnAttractPageStartsAGameAndDoesNotPauseIt) {
  headless::press_start_control();
  headless::set_key(Key::Start, true);
  EXPECT_FALSE(frame_paused());
  EXPECT_EQ(game.mode, GameMode::GetReady);
  for (int f = 0; f < 3; ++f) EXPECT_FALSE(frame_paused());
  end_any_pause_later();
  headless::set_key(Key::Start, false);
  EXPECT_FALSE(frame_paused());
  EXPECT_FALSE(frame_paused());
  EXPECT_EQ(game.mode, GameMode::GetReady);

  // Frame: Start down. Next frame: up, the pause; its polls: down, up.
  headless::script_key_presses(Key::Start, {true, false, true, false});
  EXPECT_FALSE(frame_paused());
  EXPECT_TRUE(frame_paused());
  EXPECT_FALSE(frame_paused());
}

// In play (the game started with A) Start pauses as P does, and either one
// pressed and released again resumes.
TEST_F(ControlsTest, StartInPlayPausesAndStartOrPResumes) {
  struct Case {
    const char* name;
    Key pause, resume;
  };
  const Case cases[] = {
      {"Start, then Start", Key::Start, Key::Start},
      {"Start, then P", Key::Start, Key::P},
      {"P, then Start", Key::P, Key::Start},
  };
  for (const Case& c : cases) {
    SetUp();
    play();
    // Frame: down. Next frame: up, the pause; its polls: up, up, down, up.
    if (c.pause == c.resume) {
      headless::script_key_presses(c.pause, {true, false, false, false, true, false});
    } else {
      headless::script_key_presses(c.pause, {true, false});
      headless::script_key_presses(c.resume, {false, false, false, false, true, false});
    }
    const int snapshots = headless::keyboard_snapshots();
    EXPECT_FALSE(frame_paused()) << c.name;
    EXPECT_TRUE(frame_paused()) << c.name;
    EXPECT_EQ(headless::keyboard_snapshots(), snapshots + 6) << c.name;
    EXPECT_FALSE(frame_paused()) << c.name;
    EXPECT_EQ(game.mode, GameMode::Playing) << c.name;
  }
}

// P and Start let go together pause once: the release of both is taken in
// the same frame, so the pause that follows does not take Start's for the
// release that ends it.
TEST_F(ControlsTest, PAndStartTogetherPauseUntilPressedAgain) {
  play();
  headless::script_key_presses(Key::P, {true, false, false, false, true, false});
  headless::script_key_presses(Key::Start, {true, false});
  const int snapshots = headless::keyboard_snapshots();
  EXPECT_FALSE(frame_paused());
  EXPECT_TRUE(frame_paused());
  EXPECT_EQ(headless::keyboard_snapshots(), snapshots + 6);
  EXPECT_FALSE(frame_paused());
}

// Back's release quits as Escape's does, and like Escape it does nothing
// during the pause.
TEST_F(ControlsTest, BackQuitsButNotDuringThePause) {
  // Frame 1: P down. Frame 2: P up, the pause; Back goes down and up in its
  // polls, then P is pressed and released.
  headless::script_key_presses(Key::P, {true, false, false, false, false, true, false});
  headless::script_key_presses(Key::Back, {false, false, true, false, false, false, false});
  run_frame();
  EXPECT_TRUE(frame_paused());
  run_frame();
  EXPECT_EQ(game.quit_requested, 0);

  headless::set_key(Key::Back, true);
  run_frame();
  EXPECT_EQ(game.quit_requested, 0);
  const int presented = headless::presented_frames();
  headless::set_key(Key::Back, false);
  run_frame();
  EXPECT_EQ(game.quit_requested, 1);
  EXPECT_EQ(headless::presented_frames(), presented + 1);
}

// A quit signal or a close request during the pause ends it; the frame runs
// to its end and the program ends as with Escape, writing the settings. The
// P press late in the script would end the pause if the request did not.
TEST_F(ControlsTest, QuitRequestDuringThePauseEndsItAndTheProgram) {
  for (const int full_screen : {0, 1}) {
    SetUp();
    game.full_screen = full_screen;
    std::vector<bool> p(60, false);
    p[0] = true;
    p[58] = true;
    headless::script_key_presses(Key::P, p);
    headless::request_close_after_snapshots(4);  // in the pause's second poll
    const int snapshots = headless::keyboard_snapshots();
    const int presented = headless::presented_frames();
    run_frame();
    run_frame();
    EXPECT_EQ(headless::keyboard_snapshots(), snapshots + 4) << full_screen;
    EXPECT_EQ(headless::presented_frames(), presented + 2) << full_screen;
    EXPECT_EQ(game.quit_requested, 1) << full_screen;
    shut_down();
    EXPECT_NE(testing::file_bytes("Skyward.dat").find("[Game Data]"), std::string::npos);
  }
}

struct ReachStep {
  const char* name;
  float stick_x, stick_y;
  int keys_x;
  int mouse_x, mouse_y;  // -1: the mouse does not move
  int frames;
  int cursor_x, cursor_y;
};

// The stick and the keys move the cross-hair from where it stands and keep
// it within its reach, so the way back begins at once; the mouse goes beyond
// and must come back inside, as ever.
TEST_F(ControlsTest, StickAndKeysKeepToTheCrossHairsReach) {
  headless::set_mouse(100, 100, false, false);
  const ReachStep steps[] = {
      {"full stick down right", 1.0F, 1.0F, 0, -1, -1, 120, cursor_max_x, cursor_max_y},
      {"then left", -1.0F, 0.0F, 0, -1, -1, 1, cursor_max_x - 8, cursor_max_y},
      {"let go", 0.0F, 0.0F, 0, -1, -1, 10, cursor_max_x - 8, cursor_max_y},
      {"mouse beyond the reach", 0.0F, 0.0F, 0, 639, 479, 1, cursor_max_x, cursor_max_y},
      {"stick up from the cross-hair", 0.0F, -1.0F, 0, -1, -1, 1, cursor_max_x, cursor_max_y - 8},
      {"arrow left, a frame", 0.0F, 0.0F, -1, -1, -1, 1, cursor_max_x - 1, cursor_max_y - 8},
      {"full stick up left", -1.0F, -1.0F, 0, -1, -1, 120, 0, 0},
      {"then right", 1.0F, 0.0F, 0, -1, -1, 1, 8, 0},
      {"mouse moved", 1.0F, 1.0F, 0, 300, 200, 1, 300, 200},
  };
  for (const ReachStep& s : steps) {
    headless::set_stick(s.stick_x, s.stick_y);
    headless::set_direction_keys(s.keys_x, 0);
    if (s.mouse_x >= 0) headless::set_mouse(s.mouse_x, s.mouse_y, false, false);
    for (int f = 0; f < s.frames; ++f) run_frame();
    headless::set_direction_keys(0, 0);
    EXPECT_EQ(game.cursor_x, s.cursor_x) << s.name;
    EXPECT_EQ(game.cursor_y, s.cursor_y) << s.name;
  }
}

// A held fire control fires one shell every 20 frames until the cannon's 20
// are spent; with both held the left cannon fires first, the right one never
// in the same frame, and takes over when the left is empty.
TEST_F(ControlsTest, HeldFireControlsKeepFiringAtTheCooldown) {
  play();
  headless::set_fire_controls(true, true);
  std::vector<int> left_shots;
  std::vector<int> right_shots;
  for (int f = 0; f < 1000; ++f) {
    const int left = left_cannon.ammo;
    const int right = right_cannon.ammo;
    run_frame();
    if (left_cannon.ammo < left) left_shots.push_back(f);
    if (right_cannon.ammo < right) right_shots.push_back(f);
  }
  ASSERT_EQ(left_shots.size(), static_cast<std::size_t>(shells_a_stage));
  ASSERT_EQ(right_shots.size(), static_cast<std::size_t>(shells_a_stage));
  std::vector<int> shots = left_shots;
  shots.insert(shots.end(), right_shots.begin(), right_shots.end());
  EXPECT_EQ(shots.front(), 0);
  for (std::size_t i = 1; i < shots.size(); ++i) {
    EXPECT_EQ(shots[i] - shots[i - 1], cooldown_frames) << "shot " << i;
  }
  EXPECT_EQ(game.mode, GameMode::Playing);
}

}  // namespace
}  // namespace sky
