// Full screen in a browser. The game's canvas stays 640x480 and the page
// scales it by the largest whole number that fits, crisp, with black bars
// (index.html); full screen asks the browser to show the page on the whole
// screen, where the same rule scales it again. The browser grants that only
// soon after a click or a key of the player's: the launcher's start button
// and Alt+Enter are such moments.
#include <SDL.h>
#include <emscripten.h>

#include "platform/sdl/sdl_internal.h"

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

namespace platform::sdl {

Uint32 screen_window_flags(bool full_screen) {
  page_set_full_screen(full_screen ? 1 : 0);
  return SDL_WINDOW_SHOWN;
}

bool set_screen_full(SDL_Window* /*window*/, bool full) {
  page_set_full_screen(full ? 1 : 0);
  return true;
}

}  // namespace platform::sdl
