// Shared between the SDL backend files only.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/common/input_events.h"
#include "platform/common/rect.h"

namespace platform::sdl {

// Joins the desktop (once; later calls count up SDL's video subsystem) and
// chooses how window surfaces are made there; false without a desktop.
bool video_init();
// The game window, or nullptr before the screen is open.
SDL_Window* game_window();
// The flags the game window is made with, in full screen or as a window.
// Where full screen is the page's (in a browser) this also asks for it.
Uint32 screen_window_flags(bool full_screen);
// Puts the game window in full screen or back; false when that failed.
bool set_screen_full(SDL_Window* window, bool full);
// Sends the window surface's rectangles (the whole surface when count is 0)
// to the screen.
void show_window_surface(SDL_Window* window, const SDL_Rect* rects, int count);
// Where the picture lies in the game window (640x480 at (0, 0) before the
// screen is open).
Rect picture_area();
// Builds an SDL surface from a picture of the picture store (nullptr if none).
SDL_Surface* surface_from_picture(int id);
// Removes events no part of the game reads, so the queue never fills up.
// Dropped files are held for take_dropped_path() first.
void drop_unused_events();

// Has SDL report the files dropped on the windows (and no dropped text);
// forgets any held. Called once SDL's events are running.
void accept_dropped_files();
// Takes the dropped files' events out of the queue, holding the newest path.
void hold_dropped_files();
// The newest file dropped since the previous call, or "".
std::string take_dropped_path();

// Adds an event to the input stream, for the next look (input_sdl.cpp);
// nothing while the game's input is not running. Any thread may post.
void post_input(const InputEvent& event);
// A controller's axis as the stream gives it: -1..1, a trigger 0..1.
float pad_axis_value(Sint16 value);
// True once after the browser's page was hidden (never on the desktop).
bool take_page_hidden();

// Starts a platform call that can fail: the reason of an earlier failure and
// SDL's own error text are forgotten, so that what SDL says after a failure
// is this call's own.
void begin_call();
// Notes that the SDL function call failed, with SDL's reason where it gave
// one; returns false.
bool note_sdl_failure(const char* call);

// Ends a window's part in the run: destroys it, or where destroying it is
// not safe until the end (Wayland), hides it until windows_shutdown().
void retire_window(SDL_Window* window);

// Opens the game controllers plugged in since the last call and closes those
// unplugged, telling the input stream; called after each read of the event
// queue.
void gamepads_update();
// The game controllers open now.
const std::vector<SDL_GameController*>& gamepads();
// Tells the input stream what every controller open now holds.
void gamepads_tell_held();
// Closes them.
void gamepads_close();

}  // namespace platform::sdl
