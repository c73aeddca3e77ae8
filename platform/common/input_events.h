// The one stream of input: every backend translates its system's events
// into these, in the order they came, and the input rules (input_rules.h)
// make the looks of the frame and the pause from them. Only what the game
// reads is in it: the game's keys by their place on the keyboard, the mouse,
// fingers, the game controllers' buttons and axes, and the window's and
// the page's events that end or pause the game.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Keys by their place, as on a US keyboard. A held key's repeats are not
// events: the backend drops them.
enum class GameKey : std::uint8_t { Escape, F12, P, Space, Enter, Left, Right, Up, Down, Z, X, R };
constexpr std::size_t game_key_count = 12;

enum class MouseButton : std::uint8_t { Left, Right };

// The game controllers' buttons the game reads.
enum class PadButton : std::uint8_t {
  A,
  Start,
  Back,
  LeftShoulder,
  RightShoulder,
  Y,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight
};
constexpr std::size_t pad_button_count = 10;

// The sticks' axes -1..1 (right and down positive), the triggers 0..1.
enum class PadAxis : std::uint8_t { LeftX, LeftY, LeftTrigger, RightTrigger };
constexpr std::size_t pad_axis_count = 4;

struct InputEvent {
  enum class Kind : std::uint8_t {
    KeyDown,
    KeyUp,
    AltEnter,  // Alt with either Enter: the display's, no key of the game
    MouseMotion,
    MouseDown,
    MouseUp,
    FingerDown,
    FingerMotion,
    FingerUp,
    PadDown,
    PadUp,
    PadHeld,  // found held as the controller opened: held, not pressed
    PadAxis,
    PadGone,  // the controller was unplugged: nothing of it is held
    Close,    // a close request of a window of the game's, full screen or not
    Quit,     // a quit signal, the session ending
    PageHidden,
    FocusLost,  // the game's window is not the active one
    FocusGained,
  };

  Kind kind = Kind::Quit;
  GameKey key = GameKey::Escape;
  MouseButton button = MouseButton::Left;
  PadButton pad_button = PadButton::A;
  PadAxis axis = PadAxis::LeftX;
  int x = 0;  // the mouse in window pixels
  int y = 0;
  float share_x = 0.0F;  // a finger as a share of the window's width and height
  float share_y = 0.0F;
  float value = 0.0F;   // an axis
  std::int64_t id = 0;  // the finger, or the controller
  bool operator==(const InputEvent&) const = default;

  static InputEvent of(Kind kind) {
    InputEvent e;
    e.kind = kind;
    return e;
  }
  static InputEvent key_event(GameKey key, bool down) {
    InputEvent e = of(down ? Kind::KeyDown : Kind::KeyUp);
    e.key = key;
    return e;
  }
  static InputEvent mouse_motion(int x, int y) {
    InputEvent e = of(Kind::MouseMotion);
    e.x = x;
    e.y = y;
    return e;
  }
  static InputEvent mouse_button(MouseButton button, bool down) {
    InputEvent e = of(down ? Kind::MouseDown : Kind::MouseUp);
    e.button = button;
    return e;
  }
  static InputEvent finger(Kind kind, std::int64_t id, float share_x = 0.0F, float share_y = 0.0F) {
    InputEvent e = of(kind);
    e.id = id;
    e.share_x = share_x;
    e.share_y = share_y;
    return e;
  }
  static InputEvent pad_button_event(std::int64_t pad, PadButton button, bool down) {
    InputEvent e = of(down ? Kind::PadDown : Kind::PadUp);
    e.id = pad;
    e.pad_button = button;
    return e;
  }
  static InputEvent pad_held(std::int64_t pad, PadButton button) {
    InputEvent e = of(Kind::PadHeld);
    e.id = pad;
    e.pad_button = button;
    return e;
  }
  static InputEvent pad_axis(std::int64_t pad, PadAxis axis, float value) {
    InputEvent e = of(Kind::PadAxis);
    e.id = pad;
    e.axis = axis;
    e.value = value;
    return e;
  }
  static InputEvent pad_gone(std::int64_t pad) {
    InputEvent e = of(Kind::PadGone);
    e.id = pad;
    return e;
  }
};

}  // namespace platform
