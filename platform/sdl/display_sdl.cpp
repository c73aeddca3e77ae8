// The game screen on SDL, presented through the window's surface in both
// modes: a resizable window (640x480 client area at first) or a desktop-size
// full-screen window. The picture fills the largest 4:3 area of the window,
// centred, scaled by nearest neighbour, with black bars around it. Only the
// parts of the picture that changed since the last frame are scaled and sent
// to the screen, which keeps presenting 76 frames a second cheap: the
// twinkling starfield of the attract pages changes a few tiles. The bars and
// the whole picture are painted again whenever the window is shown, exposed
// or changes size. Alt+Enter switches between the two modes at the end of a
// present.
#include <SDL.h>

#include <array>
#include <span>
#include <vector>

#include "platform/common/failure.h"
#include "platform/common/frame_tiles.h"
#include "platform/common/input_feed.h"
#include "platform/common/mode_switch.h"
#include "platform/common/scaler.h"
#include "platform/common/viewport.h"
#include "platform/display.h"
#include "platform/pictures.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/textured.h"

namespace platform {
namespace {

struct Screen {
  SDL_Window* window = nullptr;
  bool full_screen = false;
  // The whole window is to be painted and sent: bars and picture.
  bool repaint = true;
  // The window surface the area was laid out for, and its size.
  SDL_Surface* surface = nullptr;
  int width = 0;
  int height = 0;
  // A 32-bit copy of the window for a window surface of another pixel layout.
  SDL_Surface* staging = nullptr;
  Scaler scaler;
  const std::vector<Rect> whole_picture{{0, 0, screen_width, screen_height}};
  ModeSwitch mode_switch;
  bool switched = false;  // by the last present
  std::vector<SDL_Rect> update_rects;
  SDL_Cursor* blank_pointer = nullptr;
};

Screen* screen = nullptr;

bool same_layout_as_frame(const SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000U && f->Gmask == 0x00FF00U &&
         f->Bmask == 0x0000FFU;
}

// Runs as SDL queues each event, whoever takes it from the queue later (the
// input's looks drop the window events once they have seen them).
int SDLCALL watch_window_events(void* /*unused*/, SDL_Event* event) {
  if (screen == nullptr || screen->window == nullptr || event->type != SDL_WINDOWEVENT ||
      event->window.windowID != SDL_GetWindowID(screen->window)) {
    return 1;
  }
  switch (event->window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      screen->repaint = true;
      break;
    default:
      break;
  }
  return 1;
}

// Lays the picture area out for a new window surface.
void lay_out(SDL_Surface* surface) {
  screen->surface = surface;
  screen->width = surface->w;
  screen->height = surface->h;
  screen->scaler.set_area(picture_area(surface->w, surface->h));
  SDL_FreeSurface(screen->staging);
  screen->staging = nullptr;
  if (!same_layout_as_frame(surface)) {
    screen->staging =
        SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
  }
  screen->repaint = true;
}

SDL_Surface* window_surface() {
  SDL_Surface* surface = SDL_GetWindowSurface(screen->window);
  if (surface == nullptr) {
    sdl::note_sdl_failure("SDL_GetWindowSurface");
    return nullptr;
  }
  if (surface != screen->surface || surface->w != screen->width || surface->h != screen->height) {
    lay_out(surface);
  }
  if (!same_layout_as_frame(surface) && screen->staging == nullptr) {
    sdl::note_sdl_failure("SDL_CreateRGBSurfaceWithFormat");
    return nullptr;
  }
  return surface;
}

SDL_Rect to_sdl(const Rect& r) {
  return SDL_Rect{r.x, r.y, r.w, r.h};
}

// Paints the window outside the picture area black.
void fill_bars(SDL_Surface* surface) {
  const Rect& a = screen->scaler.area();
  const SDL_Rect bars[] = {{0, 0, a.x, surface->h},
                           {a.x + a.w, 0, surface->w - a.x - a.w, surface->h},
                           {a.x, 0, a.w, a.y},
                           {a.x, a.y + a.h, a.w, surface->h - a.y - a.h}};
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
  }
}

// Scales the changed parts of the frame into the surface (through the
// staging copy when its layout differs) and notes the rectangles to send.
void scale_changes(SDL_Surface* surface, std::span<const Pixel> frame,
                   const std::vector<Rect>& changed) {
  SDL_Surface* target = screen->staging != nullptr ? screen->staging : surface;
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  for (const Rect& r : changed) {
    const Rect out =
        screen->scaler.scale(frame, r, static_cast<Pixel*>(target->pixels), target->pitch);
    if (out.w > 0 && out.h > 0) screen->update_rects.push_back(to_sdl(out));
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (target == surface) return;
  for (SDL_Rect& r : screen->update_rects) {
    SDL_Rect dst = r;
    SDL_BlitSurface(target, &r, surface, &dst);
  }
}

void paint(SDL_Surface* surface) {
  const bool whole = screen->repaint;
  screen->repaint = false;
  if (whole) fill_bars(surface);
  screen->update_rects.clear();
  const std::vector<Rect>& changes = frame_tiles().take_changes();
  scale_changes(surface, frame_buffer(), whole ? screen->whole_picture : changes);
  if (whole) screen->update_rects.assign(1, SDL_Rect{0, 0, surface->w, surface->h});
  if (screen->update_rects.empty()) return;
  sdl::show_window_surface(screen->window, screen->update_rects.data(),
                           static_cast<int>(screen->update_rects.size()));
}

// Full screen is the desktop-size window of the desktop the game is on; the
// window mode brings back the window as it was, at its last size and place.
bool switch_mode() {
  const bool full = !screen->full_screen;
  if (!sdl::set_screen_full(screen->window, full)) return false;
  screen->full_screen = full;
  screen->repaint = true;
  return true;
}

// The system pointer is hidden over the game; the cross-hair replaces it. It
// is a pointer without a single pixel rather than no pointer at all: weston,
// given none, goes on reporting the pointer from where the window stood
// before it went full screen.
void hide_pointer() {
  constexpr int side = 8;
  const std::array<Uint8, side * side / 8> bits{};
  screen->blank_pointer = SDL_CreateCursor(bits.data(), bits.data(), side, side, 0, 0);
  if (screen->blank_pointer != nullptr) {
    SDL_SetCursor(screen->blank_pointer);
  } else {
    SDL_ShowCursor(SDL_DISABLE);
  }
}

void release_screen() {
  if (screen == nullptr) return;
  SDL_DelEventWatch(watch_window_events, nullptr);
  if (screen->window != nullptr) SDL_DestroyWindow(screen->window);
  if (screen->blank_pointer != nullptr) SDL_FreeCursor(screen->blank_pointer);
  SDL_FreeSurface(screen->staging);
  delete screen;
  screen = nullptr;
}

}  // namespace

namespace sdl {

SDL_Window* game_window() {
  return screen != nullptr ? screen->window : nullptr;
}
Rect picture_area() {
  if (screen == nullptr || screen->surface == nullptr) {
    return Rect{0, 0, screen_width, screen_height};
  }
  return screen->scaler.area();
}

SDL_Surface* surface_from_picture(int id) {
  const auto pixels = picture_pixels(id);
  if (pixels.empty()) return nullptr;
  const int w = picture_width(id);
  const int h = picture_height(id);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
  if (surface == nullptr) return nullptr;
  for (int y = 0; y < h; ++y) {
    auto* row =
        static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    SDL_memcpy(row, &pixels[static_cast<std::size_t>(y * w)], static_cast<std::size_t>(w) * 4);
  }
  return surface;
}

}  // namespace sdl

void input_looked(bool alt_enter) {
  if (screen != nullptr) screen->mode_switch.look_taken(alt_enter);
}

bool display_init() {
  return sdl::video_init();
}

// Textured sprites are drawn in software into the frame buffer; they need
// nothing beyond the display itself.
bool textured_init() {
  sdl::begin_call();
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  note_failure("the desktop's video is not open");
  return false;
}

bool display_open(bool full_screen, const std::string& title, int icon_picture) {
  sdl::begin_call();
  release_screen();
  screen = new Screen;
  screen->full_screen = full_screen;
  screen->window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen_width,
                       screen_height, sdl::screen_window_flags(full_screen));
  if (screen->window == nullptr) return sdl::note_sdl_failure("SDL_CreateWindow");
  SDL_AddEventWatch(watch_window_events, nullptr);
  if (SDL_Surface* icon = sdl::surface_from_picture(icon_picture)) {
    SDL_SetWindowIcon(screen->window, icon);
    SDL_FreeSurface(icon);
  }
  hide_pointer();
  return window_surface() != nullptr;
}

void display_present() {
  if (screen == nullptr || screen->window == nullptr) return;
  // While another program covers the full-screen game nothing is shown.
  const bool hidden =
      screen->full_screen && (SDL_GetWindowFlags(screen->window) & SDL_WINDOW_MINIMIZED) != 0;
  if (!hidden) {
    if (SDL_Surface* surface = window_surface()) paint(surface);
  }
  screen->switched = screen->mode_switch.due_at_present() && switch_mode();
  sdl::drop_unused_events();
}

bool display_full_screen() {
  return screen != nullptr && screen->full_screen;
}

bool display_switched() {
  return screen != nullptr && screen->switched;
}

void display_close_window() {
  if (screen == nullptr || screen->full_screen || screen->window == nullptr) return;
  SDL_DelEventWatch(watch_window_events, nullptr);
  SDL_DestroyWindow(screen->window);
  screen->window = nullptr;
  screen->surface = nullptr;
}

void display_shutdown() {
  release_screen();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace platform
