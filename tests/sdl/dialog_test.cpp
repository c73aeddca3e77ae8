// The launcher dialog's window on SDL: the keys and a gamepad's buttons that
// move its focus and work its gadgets, read through its event wait, with a
// virtual game controller plugged in before or while the dialog is up.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string_view>

#include "platform/dialog.h"

namespace {

using Kind = platform::DialogEventKind;

class SdlDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dummy video driver gives no window the keyboard focus, and SDL
    // drops a controller's events while no window of the program has it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    platform::DialogLayout layout;
    layout.title = "Game Settings";
    layout.width = 310;
    layout.height = 205;
    ASSERT_TRUE(platform::dialog_open(layout));
    platform::dialog_show();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    if (pad_ != nullptr) SDL_JoystickClose(pad_);
    platform::dialog_close();
    SDL_Quit();
  }

  // Plugs in a virtual game controller; SDL gives it a mapping of its own
  // with the buttons numbered as SDL_GameControllerButton.
  void plug_pad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    pad_ = SDL_JoystickOpen(index);
    ASSERT_NE(pad_, nullptr) << SDL_GetError();
    platform::dialog_wait(10);  // the wait opens the new controller
  }
  void unplug_pad() {
    const SDL_JoystickID id = SDL_JoystickInstanceID(pad_);
    SDL_JoystickClose(pad_);
    pad_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }
  // A virtual controller reports its state when SDL reads the queue: the
  // press is read before the release.
  void tap(SDL_GameControllerButton button) {
    SDL_JoystickSetVirtualButton(pad_, button, 1);
    SDL_PumpEvents();
    SDL_JoystickSetVirtualButton(pad_, button, 0);
    SDL_PumpEvents();
  }

  static Uint32 dialog_id() {
    for (Uint32 id = 0; id < 16; ++id) {
      SDL_Window* window = SDL_GetWindowFromID(id);
      if (window != nullptr && std::string_view(SDL_GetWindowTitle(window)) == "Game Settings") {
        return id;
      }
    }
    return 0;
  }
  static void push_key(SDL_Scancode code, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = dialog_id();
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }

  // The next event that is not a redraw or another event the dialog has no
  // use for; Timeout when none comes within a second.
  static Kind next_kind() {
    const Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < 1000) {
      const Kind kind = platform::dialog_wait(100).kind;
      if (kind != Kind::Other && kind != Kind::Redraw && kind != Kind::Timeout) return kind;
    }
    return Kind::Timeout;
  }

  SDL_Joystick* pad_ = nullptr;
};

TEST_F(SdlDialogTest, KeysMoveTheFocusAndWorkTheGadgets) {
  struct Case {
    SDL_Scancode code;
    Uint16 mod;
    Uint8 repeat;
    Kind kind;
  };
  const Case cases[] = {
      {SDL_SCANCODE_TAB, KMOD_NONE, 0, Kind::FocusNext},
      {SDL_SCANCODE_TAB, KMOD_LSHIFT, 0, Kind::FocusPrevious},
      {SDL_SCANCODE_DOWN, KMOD_NONE, 0, Kind::FocusNext},
      {SDL_SCANCODE_RIGHT, KMOD_NONE, 1, Kind::FocusNext},  // a held arrow goes on
      {SDL_SCANCODE_UP, KMOD_NONE, 0, Kind::FocusPrevious},
      {SDL_SCANCODE_LEFT, KMOD_NONE, 0, Kind::FocusPrevious},
      {SDL_SCANCODE_SPACE, KMOD_NONE, 0, Kind::Activate},
      {SDL_SCANCODE_RETURN, KMOD_NONE, 0, Kind::Start},
      {SDL_SCANCODE_KP_ENTER, KMOD_NONE, 0, Kind::Start},
  };
  for (const Case& c : cases) {
    push_key(c.code, c.mod, c.repeat);
    EXPECT_EQ(next_kind(), c.kind) << SDL_GetScancodeName(c.code);
  }
  // A held Space or Enter does not act again, and other keys do nothing.
  push_key(SDL_SCANCODE_SPACE, KMOD_NONE, 1);
  push_key(SDL_SCANCODE_RETURN, KMOD_NONE, 1);
  push_key(SDL_SCANCODE_A);
  push_key(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(next_kind(), Kind::Timeout);
}

TEST_F(SdlDialogTest, GamepadMovesTheFocusAndWorksTheGadgets) {
  plug_pad();
  struct Case {
    SDL_GameControllerButton button;
    Kind kind;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Kind::FocusNext},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Kind::FocusNext},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, Kind::FocusPrevious},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Kind::FocusPrevious},
      {SDL_CONTROLLER_BUTTON_A, Kind::Activate},
      {SDL_CONTROLLER_BUTTON_START, Kind::Start},
  };
  for (const Case& c : cases) {
    tap(c.button);
    EXPECT_EQ(next_kind(), c.kind) << c.button;
  }
  tap(SDL_CONTROLLER_BUTTON_B);
  tap(SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_EQ(next_kind(), Kind::Timeout);
  // Start acts only when it is let go, so that its release does not reach the
  // game, where it would pause the first attract page.
  SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_START, 1);
  SDL_PumpEvents();
  EXPECT_EQ(next_kind(), Kind::Timeout);
  SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_START, 0);
  SDL_PumpEvents();
  EXPECT_EQ(next_kind(), Kind::Start);
}

// A controller plugged in while the dialog waits is taken up by the wait, and
// one pulled out leaves the wait and the keys working.
TEST_F(SdlDialogTest, GamepadPluggedInAndOutWhileTheDialogWaits) {
  EXPECT_EQ(next_kind(), Kind::Timeout);
  plug_pad();
  tap(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(next_kind(), Kind::Activate);
  unplug_pad();
  EXPECT_EQ(next_kind(), Kind::Timeout);
  push_key(SDL_SCANCODE_TAB);
  EXPECT_EQ(next_kind(), Kind::FocusNext);
}

}  // namespace
