// The input rules, once for every backend: fed the stream of input events
// (input_events.h) that came since the previous look, they make the frame's
// snapshot and the pause's look. They call nothing of the system: what they
// need of the screen comes with each look.
//
// - A press and release between two looks counts once as held.
// - Escape, F12, P, Start and Back count as released when a look finds the
//   key up and the previous test of the same key had found it down; each
//   key's memory changes only when it is tested. The frame's look tests all
//   five, the pause's P and Start only.
// - The last of the mouse and a finger to move places the pointer; a finger
//   puts the cross-hair's centre under itself. Otherwise the sticks, d-pads
//   and arrow keys move it from the cross-hair (pointer_motion.h).
// - While the full-screen window is not the active one the pointer is not
//   read: it keeps its place and buttons, presses meanwhile are dropped.
// - The release of the Start press that began a game pauses nothing.
// - R or a controller's Y pressed since the frame's previous look is the
//   frame's watch (the pause's looks leave it for the frame after).
// - Every close request and quit is the look's quit; a hide of the page is
//   the frame's page_hidden, and is dropped in the pause.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/common/input_events.h"
#include "platform/common/key_releases.h"
#include "platform/common/pointer_motion.h"
#include "platform/common/rect.h"
#include "platform/common/touches.h"
#include "platform/input.h"

namespace platform {

// The screen the events were made on, at the look.
struct InputScreen {
  Rect picture{0, 0, 640, 480};  // where the picture lies in the window
  int width = 640;               // the window's size, of which fingers give shares
  int height = 480;
  bool full_screen = false;
};

class InputRules {
 public:
  struct FrameLook {
    InputSnapshot input;
    bool alt_enter = false;  // pressed since the previous look, for the display
  };
  struct PauseResult {
    PauseLook look;
    bool alt_enter = false;
  };

  FrameLook frame_look(std::span<const InputEvent> events, const InputScreen& screen,
                       const CrossHair& cross_hair);
  PauseResult pause_look(std::span<const InputEvent> events, const InputScreen& screen);
  // Takes the events, then forgets the presses of the pointer's controls
  // (the pause's): a control still held reads as held at the next look.
  void drop_pointer_presses(std::span<const InputEvent> events, const InputScreen& screen);
  // The Start held at the last look began a game: its release is no pause.
  void spend_start_press();

 private:
  struct Pad {
    std::int64_t id = 0;
    std::array<bool, pad_button_count> held{};
    std::array<float, pad_axis_count> axes{};
  };
  // Presses of the controllers kept until a look takes them.
  enum class PadLatch : std::size_t {
    Start,  // A or Start, a start control
    FireLeft,
    FireRight,
    Up,
    Down,
    Left,
    Right,
    StartKey,
    BackKey,
    Watch,  // Y
    Count
  };

  void take(const InputEvent& event, const InputScreen& screen);
  void take_all(std::span<const InputEvent> events, const InputScreen& screen);
  void take_pad(const InputEvent& event);
  Pad& pad(std::int64_t id);
  bool pad_held(PadButton button) const;
  bool pad_pulled(PadAxis trigger) const;
  float furthest(PadAxis axis) const;
  bool take_latch(PadLatch latch);
  bool pad_pressed(PadButton button, PadLatch latch);
  bool key_pressed(GameKey key);
  MotionControls motion_controls();
  void read_pointer(InputSnapshot& in, const InputScreen& screen, const CrossHair& cross_hair);
  void snapshot_keys();
  bool start_released();

  std::array<bool, game_key_count> key_held_{};
  std::array<bool, game_key_count> key_latched_{};
  std::array<bool, 2> button_held_{};
  std::array<bool, 2> button_latched_{};
  std::array<bool, static_cast<std::size_t>(PadLatch::Count)> pad_latched_{};
  std::vector<Pad> pads_;
  int mouse_x_ = 0;  // window pixels
  int mouse_y_ = 0;
  bool mouse_moved_ = true;  // the first look follows the mouse
  bool finger_leads_ = false;
  Touches touches_;
  Pointer pointer_;
  InputSnapshot last_;  // the pointer as the last look read it
  KeyReleases releases_;
  bool start_spent_ = false;
  bool focused_ = true;
  bool quit_ = false;
  bool page_hidden_ = false;
  bool alt_enter_ = false;
};

}  // namespace platform
