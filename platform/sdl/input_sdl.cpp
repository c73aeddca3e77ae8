// Keyboard and mouse on SDL. Presses are latched from the event queue, so a
// tap that begins and ends between two reads still counts as down once.
// Alt+Enter is no key of the game: it goes to the display, which switches
// between full screen and the window.
#include <SDL.h>

#include <array>

#include "platform/common/viewport.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/sdl/sdl_internal.h"

namespace platform {
namespace {

constexpr std::array<SDL_Scancode, 3> scancodes = {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_F12,
                                                   SDL_SCANCODE_P};

struct Keys {
  std::array<bool, 3> snapshot{};
  std::array<bool, 3> memory{};
  std::array<bool, 3> latched{};
  bool alt_enter = false;
};

struct Mouse {
  MouseState last;
  bool latched_left = false;
  bool latched_right = false;
};

Keys keys;
Mouse mouse;

// A held key repeats its press; only the first one counts.
bool is_alt_enter(const SDL_KeyboardEvent& key) {
  return key.repeat == 0 && (key.keysym.mod & KMOD_ALT) != 0 &&
         (key.keysym.scancode == SDL_SCANCODE_RETURN ||
          key.keysym.scancode == SDL_SCANCODE_KP_ENTER);
}

void take_key_events() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYUP) > 0) {
    if (event.type != SDL_KEYDOWN) continue;
    if (is_alt_enter(event.key)) keys.alt_enter = true;
    for (std::size_t k = 0; k < scancodes.size(); ++k) {
      if (event.key.keysym.scancode == scancodes[k]) keys.latched[k] = true;
    }
  }
}

void take_mouse_events() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEWHEEL) > 0) {
    if (event.type != SDL_MOUSEBUTTONDOWN) continue;
    if (event.button.button == SDL_BUTTON_LEFT) mouse.latched_left = true;
    if (event.button.button == SDL_BUTTON_RIGHT) mouse.latched_right = true;
  }
}

}  // namespace

bool keyboard_init() {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}
bool mouse_init() {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}
void input_shutdown() {}

void keyboard_snapshot() {
  SDL_PumpEvents();
  take_key_events();
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  for (std::size_t k = 0; k < scancodes.size(); ++k) {
    keys.snapshot[k] = state[scancodes[k]] != 0 || keys.latched[k];
    keys.latched[k] = false;
  }
  sdl::keyboard_snapshot_taken(keys.alt_enter);
  keys.alt_enter = false;
}

bool key_released(Key key) {
  const auto k = static_cast<std::size_t>(key);
  const bool released = !keys.snapshot[k] && keys.memory[k];
  keys.memory[k] = keys.snapshot[k];
  return released;
}

void mouse_drop_clicks() {
  SDL_PumpEvents();
  take_mouse_events();
  mouse.latched_left = mouse.latched_right = false;
}

MouseState mouse_read() {
  SDL_PumpEvents();
  take_mouse_events();
  SDL_Window* window = sdl::game_window();
  // While the full-screen game is not the active program the mouse is not
  // read: position and buttons keep their last values.
  if (window != nullptr && display_full_screen() &&
      (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) == 0) {
    mouse.latched_left = mouse.latched_right = false;
    return mouse.last;
  }
  int wx = 0;
  int wy = 0;
  const Uint32 buttons = SDL_GetMouseState(&wx, &wy);
  const PicturePoint at = picture_point(sdl::picture_area(), wx, wy);
  MouseState state;
  state.x = at.x;
  state.y = at.y;
  state.left = (buttons & SDL_BUTTON_LMASK) != 0 || mouse.latched_left;
  state.right = (buttons & SDL_BUTTON_RMASK) != 0 || mouse.latched_right;
  mouse.latched_left = mouse.latched_right = false;
  mouse.last = state;
  return state;
}

}  // namespace platform
