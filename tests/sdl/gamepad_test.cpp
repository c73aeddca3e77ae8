// Game controllers and the keyboard's pointer keys on SDL, with one of SDL's
// virtual game controllers plugged in: aiming speed and dead zone, firing both
// cannons, held fire, the start controls, Start and Back as keys, and a
// controller unplugged while its controls are held.
#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/input.h"
#include "platform/window.h"
#include "tests/sdl/pad_open_hook.h"

namespace {

using platform::InputSnapshot;
namespace pad_open = sky::testing::pad_open;

// Reach far beyond the field, so that distances can be measured.
constexpr int far_reach = 100000;

class SdlGamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::windows_init()) << SDL_GetError();
    ASSERT_TRUE(platform::mouse_init());
    plug();
    read();  // the first read follows the mouse; the controls start from 300,200
    x_ = 300;
    y_ = 200;
  }
  void TearDown() override {
    unplug();
    platform::input_shutdown();
    platform::windows_shutdown();
  }

  // A virtual joystick plugged in, and the test's own handle on it to work
  // its controls.
  static SDL_Joystick* attach(SDL_JoystickType type) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = static_cast<Uint16>(type);
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    EXPECT_NE(joystick, nullptr) << SDL_GetError();
    return joystick;
  }
  static void detach(SDL_Joystick* joystick) {
    if (joystick == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    SDL_JoystickClose(joystick);
  }
  void plug(SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER) {
    pad_ = attach(type);
    ASSERT_NE(pad_, nullptr);
  }
  void unplug() {
    detach(pad_);
    pad_ = nullptr;
  }
  void button(SDL_GameControllerButton b, bool down) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(pad_, b, down ? 1 : 0), 0) << SDL_GetError();
  }
  // A press and release, both before the next read.
  void tap(SDL_GameControllerButton b) {
    button(b, true);
    SDL_PumpEvents();
    button(b, false);
  }
  // Triggers: 0 at rest to 32767 all the way, as the controller reads them.
  void axis(SDL_GameControllerAxis a, int value) {
    int raw = value;
    if (a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
      raw = value * 2 - 32768;
    }
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad_, a, static_cast<Sint16>(raw)), 0) << SDL_GetError();
  }
  // One look as the frame takes it: from where the cross-hair stands.
  InputSnapshot read() {
    const InputSnapshot state = platform::take_input({x_, y_, far_reach, far_reach});
    x_ = state.x;
    y_ = state.y;
    return state;
  }
  static void push_key(Uint32 type, SDL_Scancode code, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }

  SDL_Joystick* pad_ = nullptr;
  int x_ = 300;
  int y_ = 200;
};

struct StickCase {
  SDL_GameControllerAxis axis;
  int value;
  int reads;
  int dx, dy;
};

// 32767 is full push; the dead zone ends at 18 % of the travel (5898). The
// cases run one after the other, each from where the one before left the
// cross-hair.
TEST_F(SdlGamepadTest, StickMovesTheCrossHairOnTheSpeedCurve) {
  const StickCase cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, 76, 638, 0},  // the field in about a second
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, 76, -638, 0},
      {SDL_CONTROLLER_AXIS_LEFTY, 32767, 7, 0, 58},
      {SDL_CONTROLLER_AXIS_LEFTX, 5000, 100, 0, 0},  // inside the dead zone
      {SDL_CONTROLLER_AXIS_LEFTY, -5800, 100, 0, 0},
      {SDL_CONTROLLER_AXIS_LEFTX, 5920, 1, 1, 0},     // just past it: one pixel at once,
      {SDL_CONTROLLER_AXIS_LEFTX, 5920, 100, 10, 0},  // then one in ten frames
      {SDL_CONTROLLER_AXIS_RIGHTX, 32767, 20, 0, 0},  // the right stick does not aim
  };
  for (const StickCase& c : cases) {
    const int x = x_;
    const int y = y_;
    axis(c.axis, c.value);
    for (int r = 0; r < c.reads; ++r) read();
    EXPECT_EQ(x_ - x, c.dx) << "axis " << c.axis << " at " << c.value;
    EXPECT_EQ(y_ - y, c.dy) << "axis " << c.axis << " at " << c.value;
    axis(c.axis, 0);
    read();
  }
}

// The d-pad moves as the arrow keys do: a tap between two reads moves one
// pixel; held, it speeds up. Both stay within the reach given.
TEST_F(SdlGamepadTest, DpadAndArrowKeysMoveOnePixelATapAndSpeedUpHeld) {
  tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  read();
  EXPECT_EQ(x_, 299);
  read();
  EXPECT_EQ(x_, 299);
  push_key(SDL_KEYDOWN, SDL_SCANCODE_DOWN);
  push_key(SDL_KEYUP, SDL_SCANCODE_DOWN);
  read();
  EXPECT_EQ(y_, 201);

  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  std::vector<int> steps;
  for (int r = 0; r < 60; ++r) {
    const int before = x_;
    read();
    steps.push_back(x_ - before);
  }
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  EXPECT_EQ(steps.front(), 1);
  EXPECT_GE(steps.back(), 8);

  x_ = 600;
  y_ = 310;
  button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  for (int r = 0; r < 60; ++r) {
    const InputSnapshot s = platform::take_input({x_, y_, 608, 320});
    x_ = s.x;
    y_ = s.y;
  }
  EXPECT_EQ(y_, 320);
}

struct FireCase {
  const char* name;
  SDL_GameControllerButton button;  // SDL_CONTROLLER_BUTTON_INVALID: a trigger
  SDL_GameControllerAxis trigger;
  int pull;
  bool left, right;
};

// The shoulders and the triggers pulled past half way fire, each its
// cannon's side; held, they read held at every read.
TEST_F(SdlGamepadTest, ShouldersAndTriggersFireTheirCannon) {
  const FireCase cases[] = {
      {"left shoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_AXIS_INVALID, 0, true,
       false},
      {"right shoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_AXIS_INVALID, 0, false,
       true},
      {"left trigger", SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, true,
       false},
      {"right trigger", SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000,
       false, true},
      {"right trigger a third pulled", SDL_CONTROLLER_BUTTON_INVALID,
       SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 11000, false, false},
      {"A", SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_AXIS_INVALID, 0, false, false},
  };
  for (const FireCase& c : cases) {
    if (c.button != SDL_CONTROLLER_BUTTON_INVALID) button(c.button, true);
    if (c.trigger != SDL_CONTROLLER_AXIS_INVALID) axis(c.trigger, c.pull);
    for (int r = 0; r < 3; ++r) {
      const InputSnapshot s = read();
      EXPECT_EQ(s.left, c.left) << c.name << " read " << r;
      EXPECT_EQ(s.right, c.right) << c.name << " read " << r;
    }
    if (c.button != SDL_CONTROLLER_BUTTON_INVALID) button(c.button, false);
    if (c.trigger != SDL_CONTROLLER_AXIS_INVALID) axis(c.trigger, 0);
    const InputSnapshot after = read();
    EXPECT_FALSE(after.left || after.right) << c.name;
  }
}

// A press and release between two reads counts as held for one read, for
// the shoulders, the triggers and the keys Z and X alike.
TEST_F(SdlGamepadTest, FireTapsBetweenReadsAreNotLost) {
  tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  InputSnapshot s = read();
  EXPECT_TRUE(s.right);
  EXPECT_FALSE(s.left);
  EXPECT_FALSE(read().right);

  axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  SDL_PumpEvents();
  axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
  EXPECT_TRUE(read().left);
  EXPECT_FALSE(read().left);

  push_key(SDL_KEYDOWN, SDL_SCANCODE_Z);
  push_key(SDL_KEYUP, SDL_SCANCODE_Z);
  push_key(SDL_KEYDOWN, SDL_SCANCODE_X);
  push_key(SDL_KEYUP, SDL_SCANCODE_X);
  s = read();
  EXPECT_TRUE(s.left && s.right);
  s = read();
  EXPECT_FALSE(s.left || s.right);

  // Presses made while the pointer is not read (the pause) are dropped.
  tap(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  push_key(SDL_KEYDOWN, SDL_SCANCODE_X);
  push_key(SDL_KEYUP, SDL_SCANCODE_X);
  platform::pointer_drop_presses();
  s = read();
  EXPECT_FALSE(s.left || s.right);
}

// A or Start tapped during the pause does not start a game on an attract
// page when the pause ends, nor Space or Enter.
TEST_F(SdlGamepadTest, StartPressesDuringThePauseAreDropped) {
  const SDL_GameControllerButton buttons[] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START};
  for (const SDL_GameControllerButton b : buttons) {
    tap(b);
    platform::pointer_drop_presses();
    EXPECT_FALSE(read().start) << SDL_GameControllerGetStringForButton(b);
  }
  for (const SDL_Scancode key : {SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN}) {
    push_key(SDL_KEYDOWN, key);
    push_key(SDL_KEYUP, key);
    platform::pointer_drop_presses();
    EXPECT_FALSE(read().start) << SDL_GetScancodeName(key);
  }
  tap(SDL_CONTROLLER_BUTTON_A);  // after the pause a press counts again
  EXPECT_TRUE(read().start);
}

struct StartCase {
  const char* name;
  SDL_GameControllerButton button;  // or a key when SDL_CONTROLLER_BUTTON_INVALID
  SDL_Scancode key;
  Uint16 mod;
  bool starts;
};

// A start control counts once for each press, held or not.
TEST_F(SdlGamepadTest, StartControlsCountOncePerPress) {
  const StartCase cases[] = {
      {"A", SDL_CONTROLLER_BUTTON_A, SDL_SCANCODE_UNKNOWN, 0, true},
      {"Start", SDL_CONTROLLER_BUTTON_START, SDL_SCANCODE_UNKNOWN, 0, true},
      {"B", SDL_CONTROLLER_BUTTON_B, SDL_SCANCODE_UNKNOWN, 0, false},
      {"Back", SDL_CONTROLLER_BUTTON_BACK, SDL_SCANCODE_UNKNOWN, 0, false},
      {"Space", SDL_CONTROLLER_BUTTON_INVALID, SDL_SCANCODE_SPACE, 0, true},
      {"Enter", SDL_CONTROLLER_BUTTON_INVALID, SDL_SCANCODE_RETURN, 0, true},
      {"keypad Enter", SDL_CONTROLLER_BUTTON_INVALID, SDL_SCANCODE_KP_ENTER, 0, true},
      {"Alt+Enter", SDL_CONTROLLER_BUTTON_INVALID, SDL_SCANCODE_RETURN, KMOD_LALT, false},
      {"P", SDL_CONTROLLER_BUTTON_INVALID, SDL_SCANCODE_P, 0, false},
  };
  for (const StartCase& c : cases) {
    if (c.button != SDL_CONTROLLER_BUTTON_INVALID) {
      button(c.button, true);
    } else {
      push_key(SDL_KEYDOWN, c.key, c.mod);
    }
    EXPECT_EQ(read().start, c.starts) << c.name;
    EXPECT_FALSE(read().start) << c.name << " held";
    if (c.button != SDL_CONTROLLER_BUTTON_INVALID) {
      button(c.button, false);
    } else {
      push_key(SDL_KEYUP, c.key, c.mod);
    }
    EXPECT_FALSE(read().start) << c.name << " released";
  }
}

// Y is the record game's control: a tap between two looks counts once, held
// it counts no more.
TEST_F(SdlGamepadTest, YTappedOrHeldWatchesOnce) {
  tap(SDL_CONTROLLER_BUTTON_Y);
  EXPECT_TRUE(read().watch);
  EXPECT_FALSE(read().watch);
  button(SDL_CONTROLLER_BUTTON_Y, true);
  EXPECT_TRUE(read().watch);
  EXPECT_FALSE(read().watch);
}

// Start and Back are keys of the looks: down while held or pressed since the
// look before, released once.
TEST_F(SdlGamepadTest, StartAndBackAreReleasedLikeKeys) {
  const auto released = [](const InputSnapshot& s, SDL_GameControllerButton b) {
    return b == SDL_CONTROLLER_BUTTON_START ? s.start_released : s.back;
  };
  for (const SDL_GameControllerButton b :
       {SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_BACK}) {
    const bool start = b == SDL_CONTROLLER_BUTTON_START;
    button(b, true);
    InputSnapshot s = read();
    EXPECT_EQ(s.start_down, start);
    EXPECT_FALSE(released(s, b));
    EXPECT_FALSE(released(read(), b));  // still held
    button(b, false);
    s = read();
    EXPECT_FALSE(s.start_down);
    EXPECT_TRUE(released(s, b));
    EXPECT_FALSE(released(read(), b));  // reported once

    tap(b);
    s = read();
    EXPECT_EQ(s.start_down, start);
    EXPECT_FALSE(released(s, b));
    EXPECT_TRUE(released(read(), b));
  }
  // Escape and P are not the controller's.
  button(SDL_CONTROLLER_BUTTON_BACK, true);
  button(SDL_CONTROLLER_BUTTON_START, true);
  read();
  button(SDL_CONTROLLER_BUTTON_BACK, false);
  button(SDL_CONTROLLER_BUTTON_START, false);
  const InputSnapshot s = read();
  EXPECT_TRUE(s.back && s.start_released);
  EXPECT_FALSE(s.escape || s.p);
}

// A controller unplugged with its stick pushed and its buttons held leaves
// nothing held, the mouse working, and the next one plugged in works.
TEST_F(SdlGamepadTest, UnpluggedWhileHeldLeavesNothingHeld) {
  axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  button(SDL_CONTROLLER_BUTTON_START, true);
  InputSnapshot s = read();
  EXPECT_TRUE(s.left && s.right);
  EXPECT_TRUE(s.start_down);
  EXPECT_EQ(x_, 308);

  unplug();  // between two reads
  s = read();
  EXPECT_FALSE(s.left || s.right || s.start || s.start_down);
  EXPECT_EQ(x_, 308);
  read();
  EXPECT_EQ(x_, 308);

  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.state = SDL_PRESSED;
  SDL_PushEvent(&click);
  EXPECT_TRUE(read().left);

  plug();
  button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  read();  // opens it
  EXPECT_TRUE(read().right);
}

// A controller that fails to open is not tried again at every read of the
// event queue, only once a joystick is plugged in or unplugged.
TEST_F(SdlGamepadTest, ControllerThatFailsToOpenIsTriedAgainOnlyWhenTheJoysticksChange) {
  unplug();
  read();
  pad_open::refuse = true;
  pad_open::tries = 0;
  plug();
  for (int r = 0; r < 20; ++r) read();
  EXPECT_EQ(pad_open::tries, 1);

  pad_open::refuse = false;
  button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  EXPECT_FALSE(read().right);  // still not open
  EXPECT_EQ(pad_open::tries, 1);
  SDL_Joystick* other = attach(SDL_JOYSTICK_TYPE_UNKNOWN);  // not a controller
  read();
  EXPECT_EQ(pad_open::tries, 2);
  EXPECT_TRUE(read().right);
  detach(other);
  read();
  EXPECT_EQ(pad_open::tries, 2);  // open already
}

// A joystick SDL has no game controller mapping for is not read at all.
TEST_F(SdlGamepadTest, JoystickWithoutMappingIsLeftAlone) {
  unplug();
  plug(SDL_JOYSTICK_TYPE_UNKNOWN);
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    SDL_JoystickSetVirtualButton(pad_, b, 1);
  }
  SDL_JoystickSetVirtualAxis(pad_, 0, 32767);
  const int x = read().x;
  for (int r = 0; r < 3; ++r) {
    const InputSnapshot s = read();
    EXPECT_FALSE(s.left || s.right || s.start);
    EXPECT_EQ(s.x, x);
  }
}

}  // namespace
