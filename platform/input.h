// Keyboard, mouse, game controllers, fingers and the window's close: the
// frame's one look at the input, and the pause's.
#pragma once

#include "platform/input_snapshot.h"

namespace platform {

// The keys the frame tests on release. Start and Back are the buttons of any
// game controller plugged in.
enum class Key { Escape, F12, P, Start, Back };

bool keyboard_init();
// Also starts taking the game controllers' presses, for the pointer reads.
bool mouse_init();
void input_shutdown();

// Takes one snapshot of all keys.
void keyboard_snapshot();
// True when the last snapshot finds the key up and the previous test of the
// same key had found it down. Each key's memory changes only when it is tested.
bool key_released(Key key);
// True when the last snapshot found the key down: held, or pressed since the
// snapshot before.
bool key_down(Key key);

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

struct PointerState {
  int x = 0;           // 0..639 in the 640x480 picture
  int y = 0;           // 0..479
  bool left = false;   // left mouse button, Z, a left shoulder or trigger
  bool right = false;  // right mouse button, X, a right shoulder or trigger
  // Space, Enter (not Alt+Enter), or a controller's A or Start pressed since
  // the previous read; holding one down does not count again.
  bool start = false;
  // A finger on a touch screen, held or put down since the previous read, on
  // the left or the right half of the field: the game fires the cannon on
  // that side, or the other where that one cannot.
  bool touch_left = false;
  bool touch_right = false;
};
// Reads the pointer as a position in the 640x480 picture and its buttons as
// held. The pointer follows the mouse when the mouse moved since the previous
// read (and at the first read); otherwise the arrow keys and the controllers'
// d-pads and left sticks move it from where the cross-hair stands, never out
// of its reach; otherwise it stays where it was. A press that began and ended
// since the previous read counts as held for this read, so a quick click or
// tap is never lost. On a touch screen the pointer goes where a finger came
// down or moved to, the cross-hair's centre under it.
PointerState pointer_read(const CrossHair& cross_hair);

// Forgets the presses and releases of the pointer's controls made since the
// last read, for times when the pointer is not read (the pause); a control
// still held reads as held at the next read.
void pointer_drop_presses();

// True when a quit signal (Ctrl+C, the session ending) or a close request of
// the game window has arrived and was not taken yet; takes it. For the pause,
// which reads nothing else.
bool take_quit_request();

// Waits until input arrives (a key, a button, the pointer, a quit signal, a
// window event) or timeout_ms pass, for the pause, which has nothing to do
// until then. Input that the pause does not read is taken as the reads would
// take it, so that it ends no later wait at once.
void wait_for_input(int timeout_ms);

// True when R or a controller's Y was pressed since the previous take; takes
// the press.
bool take_watch_press();

// The frame's one look at the input: everything that came since the
// previous look, through the input rules, as one snapshot. The cross-hair
// is where the pointer's keys and sticks move it from.
InputSnapshot take_input(const CrossHair& cross_hair);

// The pause's look, once input has come or timeout_ms passed: a quit (a
// signal or a close request), or P or Start released, which ends the pause.
// A hide of the page meanwhile is taken and dropped: the game is paused.
struct PauseLook {
  bool quit = false;
  bool resume = false;
};
PauseLook look_in_pause(int timeout_ms);

// The Start press held now began a game: its release, which comes during
// GET READY, neither pauses the game nor ends a pause.
void spend_start_press();

}  // namespace platform
