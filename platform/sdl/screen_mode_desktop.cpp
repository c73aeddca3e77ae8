// The screen on the desktop. Full screen is a borderless window the size of
// the desktop the game is on, with no exclusive mode switch; the window mode
// brings back the window as it was, at its last size and place. Pictures go
// to the window by the rectangles that changed.
#include <SDL.h>

#include "platform/sdl/sdl_internal.h"

namespace platform::sdl {

// No vsync either: motion is counted in frames, so the game paces itself at
// 76 frames a second whatever the display's refresh.
Uint32 screen_window_flags(bool full_screen) {
  return SDL_WINDOW_RESIZABLE | (full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_SHOWN);
}

bool set_screen_full(SDL_Window* window, bool full) {
  return SDL_SetWindowFullscreen(window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

void show_window_surface(SDL_Window* window, const SDL_Rect* rects, int count) {
  if (count == 0) {
    SDL_UpdateWindowSurface(window);
  } else {
    SDL_UpdateWindowSurfaceRects(window, rects, count);
  }
}

}  // namespace platform::sdl
