// The screen in a browser. The game's canvas stays 640x480 and the page
// scales it by the largest whole number that fits, crisp, with black bars
// (index.html); full screen asks the browser to show the page on the whole
// screen, where the same rule scales it again. The browser grants that only
// soon after a click or a key of the player's: the launcher's start button
// and Alt+Enter are such moments.
#include <SDL.h>
#include <emscripten.h>

#include "platform/sdl/sdl_internal.h"

// clang-format off
EM_JS(void, page_set_full_screen, (int full), {
  if (full) {
    var page = document.documentElement;
    if (!document.fullscreenElement && page.requestFullscreen) {
      page.requestFullscreen().catch(function() {});
    }
  } else if (document.fullscreenElement && document.exitFullscreen) {
    document.exitFullscreen().catch(function() {});
  }
});
// clang-format on

namespace platform::sdl {

Uint32 screen_window_flags(bool full_screen) {
  page_set_full_screen(full_screen ? 1 : 0);
  return SDL_WINDOW_SHOWN;
}

bool set_screen_full(SDL_Window* /*window*/, bool full) {
  page_set_full_screen(full ? 1 : 0);
  return true;
}

// The page's canvas takes the whole picture at once. SDL would hand the
// thread back to the browser after each one; the game does so itself, at each
// frame's wait, which runs the frames due at an animation frame together.
void show_window_surface(SDL_Window* window, const SDL_Rect* /*rects*/, int /*count*/) {
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
  SDL_UpdateWindowSurface(window);
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "1");
}

}  // namespace platform::sdl
