// Shared between the SDL backend files only.
#pragma once

#include <SDL.h>

#include "platform/common/rect.h"

namespace platform::sdl {

// The game window, or nullptr before the screen is open.
SDL_Window* game_window();
// Where the picture lies in the game window (640x480 at (0, 0) before the
// screen is open).
Rect picture_area();
// Every keyboard snapshot tells the display whether Alt+Enter was pressed
// since the one before (the display switches modes at its next present).
void keyboard_snapshot_taken(bool alt_enter);
// Builds an SDL surface from a picture of the picture store (nullptr if none).
SDL_Surface* surface_from_picture(int id);
// Removes events no part of the game reads, so the queue never fills up.
void drop_unused_events();

}  // namespace platform::sdl
