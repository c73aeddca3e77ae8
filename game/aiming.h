// Aiming and firing: the barrels follow the cross-hair, the mouse buttons fire
// shells that fly to the cross-hair's point and burst there.
#pragma once

#include "game/world.h"

namespace sky {

// Direction of (dx, dy) in degrees in (-180, 180]: 0 down, 90 right, 180 up.
float angle_of(float dx, float dy);

// Recomputes both barrel rotations when the cursor moved since the last update.
void update_aim();
// Left cannon, then right; each fires while its button is held, the game is in
// play, the cooldown is 0 and it has shells.
void fire_shells(bool left_down, bool right_down);
// The fire controls that fingers on a touch screen hold: a finger on one half
// of the field fires the cannon on that side, or the other where that one has
// no shells left (emptied, or lost with its site). A tap is a shot: one that
// comes while the cannons cool down holds its cannon's control until it
// fires, so two fingers at once fire both cannons, one after the other.
// Outside play a tap anywhere is a left click (which starts a game from an
// attract page), and nothing waits.
struct FireControls {
  bool left = false;
  bool right = false;
};
FireControls touch_fire(bool touch_left, bool touch_right);
// What touch_fire() keeps from frame to frame: the taps waiting for their
// cannon, and the fingers of the last read (for the world check).
struct TouchMemory {
  FireControls taps_waiting;
  FireControls fingers_before;
};
TouchMemory touch_memory();
// Puts it back, as a recorded game started with it.
void restore_touch_memory(const TouchMemory& memory);
void fire_shell(Cannon& cannon);
// Moves, draws, loses and bursts the shells (inside the textured pass).
void shell_pass();
// Draws the barrels of the intact cannons (inside the textured pass).
void draw_barrels();

}  // namespace sky
