// Whole frames on the headless platform: Alt+Enter switches between full
// screen and the window at the end of a frame, the pause drops it, the last
// choice is saved; the pointer in a window of any size.
#include <gtest/gtest.h>

#include <string>

#include "game/world.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "shell/program.h"
#include "tests/support/temp_dir.h"

namespace sky {
namespace {

namespace headless = platform::headless;
using platform::Key;

std::string saved_settings() {
  return testing::file_bytes("Skyward.dat");
}

class ScreenModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::reset();
    ASSERT_TRUE(start_up());  // no settings file: full screen
    ASSERT_TRUE(platform::display_full_screen());
  }
  testing::TempDir dir_;
};

// The frame in which Alt+Enter is pressed runs to its end and is presented;
// the screen then switches, and the frame loop follows the new mode: in the
// window it takes the window's events itself (a close request ends it).
TEST_F(ScreenModeTest, AltEnterSwitchesAfterThePresentAndTheLastChoiceIsSaved) {
  run_frame();
  headless::script_alt_enter({true});
  const int presented = headless::presented_frames();
  run_frame();
  EXPECT_EQ(headless::presented_frames(), presented + 1);
  EXPECT_FALSE(platform::display_full_screen());
  EXPECT_EQ(game.full_screen, 0);
  run_frame();
  EXPECT_FALSE(platform::display_full_screen());  // one switch per press

  headless::request_close();
  run_frame();
  EXPECT_EQ(game.quit_requested, 1);  // taken by the window-event step

  game.quit_requested = 0;
  headless::script_alt_enter({true});
  run_frame();
  EXPECT_TRUE(platform::display_full_screen());
  EXPECT_EQ(game.full_screen, 1);
  headless::script_alt_enter({true});
  run_frame();
  shut_down();
  EXPECT_NE(saved_settings().find("\r\nFullScreen = 0\r\n"), std::string::npos) << saved_settings();
}

// While paused the game reads only P: Alt+Enter taken by the pause's polls
// does nothing, then or later. Pressed in the frame's own snapshot, before P
// was found released, it switches when that frame is presented after the
// pause.
TEST_F(ScreenModeTest, AltEnterDuringThePauseIsDropped) {
  // Frame 1: P down. Frame 2: P up, the pause; its polls: up, up, down, up.
  headless::script_key_presses(Key::P, {true, false, false, false, true, false});
  headless::script_alt_enter({false, false, true, false, false, false});
  run_frame();
  run_frame();
  run_frame();
  EXPECT_TRUE(platform::display_full_screen());
  EXPECT_EQ(game.full_screen, 1);

  headless::script_key_presses(Key::P, {true, false, true, false});
  headless::script_alt_enter({false, true, false, false});
  run_frame();
  run_frame();
  EXPECT_FALSE(platform::display_full_screen());
  EXPECT_EQ(game.full_screen, 0);
}

// The pointer is mapped into the picture first; the game's own limits of
// x 608 and y 320 then apply in picture pixels, over the bars too.
TEST_F(ScreenModeTest, PointerInAWindowOfAnySizeIsReadInPicturePixels) {
  struct Case {
    int width, height, wx, wy, cursor_x, cursor_y;
  };
  const Case cases[] = {
      {1280, 960, 601, 403, 300, 201},   {1280, 960, 1250, 700, 608, 320},
      {1920, 1080, 1000, 540, 337, 240}, {1920, 1080, 100, 100, 0, 44},
      {1920, 1080, 1900, 10, 608, 4},    {1280, 1024, 20, 1010, 10, 320},
  };
  for (const Case& c : cases) {
    headless::set_window_size(c.width, c.height);
    headless::set_pointer(c.wx, c.wy, false, false);
    run_frame();
    EXPECT_EQ(game.cursor_x, c.cursor_x) << c.width << "x" << c.height << " at " << c.wx;
    EXPECT_EQ(game.cursor_y, c.cursor_y) << c.width << "x" << c.height << " at " << c.wy;
  }
}

}  // namespace
}  // namespace sky
