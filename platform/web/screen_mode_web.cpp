// The screen in a browser. The game's canvas stays 640x480 and the page
// scales it to the largest size that fits with its shape kept, with black
// bars (index.html); full screen asks the browser to show the page on the
// whole screen, where the same rule scales it again. The browser grants that only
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

// Puts the given rectangles of a width x height 32-bit surface onto the
// page's canvas, in the canvas's own byte order (red, green, blue, alpha):
// bgr when the surface's words hold blue in their high byte, else red. One
// image of the whole canvas is kept; each rectangle is converted into it and
// only that part of it sent.
EM_JS(void, page_put_rects, (const void* pixels, int pitch, int width, int height, int bgr,
                             const int* rects, int count), {
  var context = Module.skywardContext ||
      (Module.skywardContext = Module.canvas.getContext('2d'));
  var image = Module.skywardImage;
  if (!image || image.width !== width || image.height !== height) {
    image = Module.skywardImage = context.createImageData(width, height);
    image.words = new Uint32Array(image.data.buffer);
  }
  var out = image.words, words = pitch >> 2, base = pixels >> 2;
  for (var i = 0; i < count; i++) {
    var r = (rects >> 2) + 4 * i;
    var x = HEAP32[r], y = HEAP32[r + 1], w = HEAP32[r + 2], h = HEAP32[r + 3];
    for (var row = y; row < y + h; row++) {
      var from = base + row * words, to = row * width;
      for (var col = x; col < x + w; col++) {
        var p = HEAPU32[from + col];
        out[to + col] = bgr ? p | 0xFF000000
                            : 0xFF000000 | (p & 0xFF) << 16 | p & 0xFF00 | (p >>> 16) & 0xFF;
      }
    }
    context.putImageData(image, 0, 0, x, y, w, h);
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

namespace {

bool red_high(Uint32 format) {
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}
bool blue_high(Uint32 format) {
  return format == SDL_PIXELFORMAT_BGR888 || format == SDL_PIXELFORMAT_ABGR8888;
}

}  // namespace

// Only the rectangles that changed go to the canvas (all of it for none),
// straight from the window's surface. SDL's own update would convert and send
// the whole canvas, and hand the thread back to the browser after it; the
// game does that itself, at each frame's wait.
void show_window_surface(SDL_Window* window, const SDL_Rect* rects, int count) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  const Uint32 format = surface->format->format;
  if (!red_high(format) && !blue_high(format)) {
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    SDL_UpdateWindowSurface(window);
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "1");
    return;
  }
  const SDL_Rect whole{0, 0, surface->w, surface->h};
  if (rects == nullptr || count <= 0) {
    rects = &whole;
    count = 1;
  }
  page_put_rects(surface->pixels, surface->pitch, surface->w, surface->h, blue_high(format) ? 1 : 0,
                 &rects[0].x, count);
}

}  // namespace platform::sdl
