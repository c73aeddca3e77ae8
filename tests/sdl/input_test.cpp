// Input on SDL: SDL's events translated into the input stream and seen by
// the looks, presses latched between two looks and release edges.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/input.h"

namespace {

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    ASSERT_TRUE(platform::mouse_init());
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    platform::input_shutdown();
    SDL_Quit();
  }

  static void push_button(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  static void push_key(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    SDL_PushEvent(&e);
  }
  static void push_finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  static void push_motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  static void push_close(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
  }
  static platform::InputSnapshot look() { return platform::take_input({0, 0, 608, 320, 16}); }
};

// A click that begins and ends between two looks counts as held for one look.
TEST_F(SdlInputTest, QuickClickIsSeenByOneLook) {
  EXPECT_FALSE(look().left);
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
  push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
  push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
  const platform::InputSnapshot first = look();
  EXPECT_TRUE(first.left);
  EXPECT_TRUE(first.right);
  const platform::InputSnapshot second = look();
  EXPECT_FALSE(second.left);
  EXPECT_FALSE(second.right);
}

// Clicks made while the pointer is not read are dropped, and later ones
// count again; a button held through the drop still reads as held.
TEST_F(SdlInputTest, DroppedClicksAreNotSeen) {
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
  push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
  platform::pointer_drop_presses();
  const platform::InputSnapshot after = look();
  EXPECT_FALSE(after.left);
  EXPECT_TRUE(after.right);
  push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
  push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
  EXPECT_TRUE(look().left);
}

// A key counts as released once: the look after the one that found it down.
// A tap between two looks is still seen down once, then released.
TEST_F(SdlInputTest, KeyTapGivesOneReleaseEdge) {
  EXPECT_FALSE(look().p);
  push_key(SDL_KEYDOWN, SDL_SCANCODE_P);
  push_key(SDL_KEYUP, SDL_SCANCODE_P);
  EXPECT_FALSE(look().p);  // seen down
  EXPECT_TRUE(look().p);
  EXPECT_FALSE(look().p);  // reported once
}

// Each key's memory changes only when that key is tested: Escape, which the
// pause's look does not test, is released at the frame's look after it.
TEST_F(SdlInputTest, UntestedKeyKeepsItsMemory) {
  push_key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  push_key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(look().escape);  // down
  platform::look_in_pause(0);   // Escape not tested
  EXPECT_TRUE(look().escape);
}

struct TranslationCase {
  const char* name;
  std::vector<SDL_Scancode> taps;  // pressed and let go, before the look
  bool start, left, right, watch;
};

// The game's keys go by their place; a key's repeats are no presses, and
// Alt+Enter is the display's, no start control.
TEST_F(SdlInputTest, KeysAreTranslatedByTheirPlace) {
  const TranslationCase cases[] = {
      {"Space", {SDL_SCANCODE_SPACE}, true, false, false, false},
      {"Enter", {SDL_SCANCODE_RETURN}, true, false, false, false},
      {"keypad Enter", {SDL_SCANCODE_KP_ENTER}, true, false, false, false},
      {"Z and X", {SDL_SCANCODE_Z, SDL_SCANCODE_X}, false, true, true, false},
      {"R", {SDL_SCANCODE_R}, false, false, false, true},
      {"other keys", {SDL_SCANCODE_A, SDL_SCANCODE_LCTRL}, false, false, false, false},
  };
  for (const TranslationCase& c : cases) {
    for (const SDL_Scancode code : c.taps) {
      push_key(SDL_KEYDOWN, code);
      push_key(SDL_KEYUP, code);
    }
    const platform::InputSnapshot in = look();
    EXPECT_EQ(in.start, c.start) << c.name;
    EXPECT_EQ(in.left, c.left) << c.name;
    EXPECT_EQ(in.right, c.right) << c.name;
    EXPECT_EQ(in.watch, c.watch) << c.name;
  }
  push_key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  look();
  push_key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 1);
  EXPECT_FALSE(look().start) << "a repeat";
  SDL_Event alt_enter{};
  alt_enter.type = SDL_KEYDOWN;
  alt_enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
  alt_enter.key.keysym.mod = KMOD_LALT;
  SDL_PushEvent(&alt_enter);
  EXPECT_FALSE(look().start) << "Alt+Enter";
}

// Fingers come as shares of the window (640x480 before the screen opens);
// the last of the mouse and a finger to move places the pointer, a finger
// under the cross-hair's centre.
TEST_F(SdlInputTest, TheLastOfMouseAndFingerToMovePlacesThePointer) {
  push_motion(100, 100);
  push_finger(SDL_FINGERDOWN, 3, 0.75F, 0.5F);
  platform::InputSnapshot in = look();
  EXPECT_EQ(in.x, 480 - 16);
  EXPECT_EQ(in.y, 240 - 16);
  EXPECT_TRUE(in.touch_right);
  EXPECT_FALSE(in.touch_left);
  push_finger(SDL_FINGERMOTION, 3, 0.25F, 0.5F);
  push_motion(200, 50);
  in = look();
  EXPECT_EQ(in.x, 200);
  EXPECT_EQ(in.y, 50);
  EXPECT_TRUE(in.touch_right);  // still down, on the side it came down on
  push_finger(SDL_FINGERUP, 3, 0.25F, 0.5F);
  in = look();
  EXPECT_FALSE(in.touch_left || in.touch_right);
  EXPECT_EQ(in.x, 200);
}

// A quit signal and a window's close request are the quit of the frame's
// look and of the pause's.
TEST_F(SdlInputTest, QuitAndCloseEndTheFrameAndThePause) {
  for (const Uint32 type : {Uint32{SDL_QUIT}, Uint32{SDL_WINDOWEVENT}}) {
    EXPECT_FALSE(look().quit);
    push_close(type);
    EXPECT_TRUE(look().quit) << type;
    EXPECT_FALSE(look().quit) << type;
    push_close(type);
    EXPECT_TRUE(platform::look_in_pause(0).quit) << type;
  }
}

// The pause waits for input and takes what came: a P tapped meanwhile ends
// it at the look after, and what the pause does not read (the mouse) stays
// in no queue, so no later wait ends at once.
TEST_F(SdlInputTest, PauseTakesItsInputAndLeavesNothingWaiting) {
  push_motion(10, 10);
  push_key(SDL_KEYDOWN, SDL_SCANCODE_P);
  push_key(SDL_KEYUP, SDL_SCANCODE_P);
  EXPECT_FALSE(platform::look_in_pause(10).resume);
  EXPECT_EQ(SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
  EXPECT_TRUE(platform::look_in_pause(10).resume);
}

}  // namespace
