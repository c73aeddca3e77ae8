// Keyboard, mouse, game controllers, fingers and the window's close: the
// frame's one look at the input, and the pause's.
#pragma once

#include "platform/input_snapshot.h"

namespace platform {

// The keys whose releases the looks test. Start and Back are the buttons of
// any game controller plugged in.
enum class Key { Escape, F12, P, Start, Back };

bool keyboard_init();
// A new run of the game's input: the first look follows the mouse, and
// nothing is held or pressed yet.
bool mouse_init();
void input_shutdown();

// Where the cross-hair stands (its top left corner), and its reach:
// 0..max_x, 0..max_y; and how far its centre lies from that corner, both
// ways, which a finger puts under itself.
struct CrossHair {
  int x = 0;
  int y = 0;
  int max_x = 0;
  int max_y = 0;
  int centre = 0;
};

// The frame's one look at the input: everything that came since the
// previous look, through the input rules (platform/common/input_rules.h), as
// one snapshot. The pointer (0..639, 0..479 in the picture) follows the mouse
// when the mouse moved since the previous look, or a finger that came down or
// moved, the cross-hair's centre under it, whichever moved last; otherwise
// the arrow keys and the controllers' d-pads and left sticks move it from
// where the cross-hair stands, never out of its reach; otherwise it stays.
// Its buttons are the left and right mouse buttons, Z and X, the shoulders
// and triggers, held or pressed since the previous look (a quick click or tap
// is never lost); start is Space, Enter (not Alt+Enter), A or Start pressed
// since then; the touches are fingers on either half of the field, held or
// put down since then; watch is R or a controller's Y pressed since the
// frame's previous look.
InputSnapshot take_input(const CrossHair& cross_hair);

// Forgets the presses and releases of the pointer's controls made since the
// last look, for times when the pointer is not read (the pause); a control
// still held reads as held at the next look.
void pointer_drop_presses();

// The pause's look, once input has come or timeout_ms passed (the wait
// spends no time of the machine): a quit (a signal or a close request), or P
// or Start released, which ends the pause. A hide of the page meanwhile is
// taken and dropped: the game is paused.
struct PauseLook {
  bool quit = false;
  bool resume = false;
};
PauseLook look_in_pause(int timeout_ms);

// The Start press held now began a game: its release, which comes during
// GET READY, neither pauses the game nor ends a pause.
void spend_start_press();

}  // namespace platform
