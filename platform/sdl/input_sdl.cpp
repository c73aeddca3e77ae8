// Keyboard, mouse and game controllers on SDL. Key presses and clicks are
// latched from the event queue, so a tap that begins and ends between two
// reads still counts as down once. Alt+Enter is no key of the game: it goes to
// the display, which switches between full screen and the window.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "platform/common/failure.h"
#include "platform/common/key_releases.h"
#include "platform/common/pointer_motion.h"
#include "platform/common/touches.h"
#include "platform/common/viewport.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/sdl/sdl_internal.h"

namespace platform {
namespace {

// The keys of the snapshots from the keyboard (Escape, F12 and P); Start and
// Back come from the game controllers.
constexpr std::array<SDL_Scancode, 3> key_scancodes = {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_F12,
                                                       SDL_SCANCODE_P};

// The pointer's keys, read as held: the arrows move it, Z and X fire. Keys
// go by their place on the keyboard, as P does.
enum class PointerKey : std::size_t { Left, Right, Up, Down, Z, X };
constexpr std::array<SDL_Scancode, 6> pointer_scancodes = {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,
                                                           SDL_SCANCODE_UP,   SDL_SCANCODE_DOWN,
                                                           SDL_SCANCODE_Z,    SDL_SCANCODE_X};

struct Keys {
  KeyReleases releases;
  std::array<bool, key_scancodes.size()> latched{};
  std::array<bool, pointer_scancodes.size()> pointer_latched{};
  bool start_latched = false;  // Space or Enter pressed
  bool watch_latched = false;  // R pressed
  bool alt_enter = false;
};

struct Mouse {
  PointerState last;
  bool moved = true;          // the first read follows the mouse
  bool finger_leads = false;  // a finger, not the mouse, placed the pointer last
  bool latched_left = false;
  bool latched_right = false;
};

Keys keys;
Mouse mouse;
Pointer pointer;
Touches touches;

bool is_enter(SDL_Scancode code) {
  return code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
}

// A held key repeats its press; only the first one counts.
bool is_alt_enter(const SDL_KeyboardEvent& key) {
  return key.repeat == 0 && (key.keysym.mod & KMOD_ALT) != 0 && is_enter(key.keysym.scancode);
}

bool is_start_key(const SDL_KeyboardEvent& key) {
  const SDL_Scancode code = key.keysym.scancode;
  return key.repeat == 0 && (code == SDL_SCANCODE_SPACE || is_enter(code));
}

template <std::size_t n>
void latch(const std::array<SDL_Scancode, n>& codes, std::array<bool, n>& latched,
           SDL_Scancode code) {
  for (std::size_t k = 0; k < n; ++k) {
    if (codes[k] == code) latched[k] = true;
  }
}

void take_key_events() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYUP) > 0) {
    if (event.type != SDL_KEYDOWN) continue;
    if (is_alt_enter(event.key)) {
      keys.alt_enter = true;
    } else if (is_start_key(event.key)) {
      keys.start_latched = true;
    }
    if (event.key.keysym.scancode == SDL_SCANCODE_R && event.key.repeat == 0) {
      keys.watch_latched = true;
    }
    latch(key_scancodes, keys.latched, event.key.keysym.scancode);
    latch(pointer_scancodes, keys.pointer_latched, event.key.keysym.scancode);
  }
}

void take_mouse_events() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEWHEEL) > 0) {
    if (event.type == SDL_MOUSEMOTION) mouse.moved = true;
    if (event.type != SDL_MOUSEBUTTONDOWN) continue;
    if (event.button.button == SDL_BUTTON_LEFT) mouse.latched_left = true;
    if (event.button.button == SDL_BUTTON_RIGHT) mouse.latched_right = true;
  }
}

// A finger's place comes as a share of the window's width and height.
PicturePoint finger_point(const SDL_TouchFingerEvent& finger) {
  int width = 0;
  int height = 0;
  SDL_Window* window = sdl::game_window();
  if (window != nullptr) SDL_GetWindowSize(window, &width, &height);
  return picture_point(sdl::picture_area(), static_cast<int>(finger.x * static_cast<float>(width)),
                       static_cast<int>(finger.y * static_cast<float>(height)));
}

void take_touch_events() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FINGERDOWN, SDL_FINGERMOTION) > 0) {
    const SDL_TouchFingerEvent& finger = event.tfinger;
    if (event.type == SDL_FINGERDOWN) touches.down(finger.fingerId, finger_point(finger));
    if (event.type == SDL_FINGERMOTION) touches.move(finger.fingerId, finger_point(finger));
    if (event.type == SDL_FINGERUP) touches.up(finger.fingerId);
  }
}

void pump() {
  SDL_PumpEvents();
  take_key_events();
  take_mouse_events();
  take_touch_events();
  sdl::gamepads_update();
}

void drop_pointer_presses() {
  mouse.latched_left = mouse.latched_right = false;
  touches.read();
  keys.pointer_latched = {};
  keys.start_latched = false;
  sdl::gamepads_drop_pointer_presses();
}

// Held, or pressed since the previous read.
bool pointer_key(PointerKey key) {
  const auto k = static_cast<std::size_t>(key);
  const bool down = SDL_GetKeyboardState(nullptr)[pointer_scancodes[k]] != 0;
  const bool pressed = keys.pointer_latched[k];
  keys.pointer_latched[k] = false;
  return down || pressed;
}

MotionControls motion_controls(const sdl::PadPointer& pad) {
  const int arrows_x = direction(pointer_key(PointerKey::Left), pointer_key(PointerKey::Right));
  const int arrows_y = direction(pointer_key(PointerKey::Up), pointer_key(PointerKey::Down));
  return {pad.stick_x, pad.stick_y, std::clamp(arrows_x + pad.dpad_x, -1, 1),
          std::clamp(arrows_y + pad.dpad_y, -1, 1)};
}

// While the full-screen game is not the active program the pointer is not
// read: position and buttons keep their last values.
bool pointer_unread() {
  SDL_Window* window = sdl::game_window();
  return window != nullptr && display_full_screen() &&
         (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) == 0;
}

}  // namespace

// Keys and the mouse come with the desktop's video.
bool keyboard_init() {
  sdl::begin_call();
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  note_failure("the desktop's video is not open");
  return false;
}
// The first read after it follows the mouse. In the game a finger is read as
// a finger, not as the left button SDL would make of it (which the launcher
// takes its taps as).
bool mouse_init() {
  if (!keyboard_init()) return false;
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_FlushEvents(SDL_FINGERDOWN, SDL_FINGERMOTION);
  mouse = Mouse{};
  pointer = Pointer{};
  touches.clear();
  keys.pointer_latched = {};
  keys.start_latched = false;
  keys.watch_latched = false;
  sdl::gamepads_watch(true);
  return true;
}
void input_shutdown() {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  sdl::gamepads_watch(false);
}

void keyboard_snapshot() {
  SDL_PumpEvents();
  take_key_events();
  sdl::gamepads_update();
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  for (std::size_t k = 0; k < key_scancodes.size(); ++k) {
    keys.releases.set_snapshot(static_cast<Key>(k),
                               state[key_scancodes[k]] != 0 || keys.latched[k]);
    keys.latched[k] = false;
  }
  const sdl::PadKeys pad = sdl::gamepads_keys();
  keys.releases.set_snapshot(Key::Start, pad.start);
  keys.releases.set_snapshot(Key::Back, pad.back);
  sdl::keyboard_snapshot_taken(keys.alt_enter);
  keys.alt_enter = false;
}

bool take_watch_press() {
  const bool key = std::exchange(keys.watch_latched, false);
  const bool pad = sdl::gamepads_take_watch();
  return key || pad;
}

bool key_released(Key key) {
  return keys.releases.released(key);
}

bool key_down(Key key) {
  return keys.releases.down(key);
}

void pointer_drop_presses() {
  pump();
  drop_pointer_presses();
}

PointerState pointer_read(const CrossHair& cross_hair) {
  pump();
  if (pointer_unread()) {
    drop_pointer_presses();
    PointerState state = mouse.last;
    state.start = false;
    return state;
  }
  int wx = 0;
  int wy = 0;
  const Uint32 buttons = SDL_GetMouseState(&wx, &wy);
  const sdl::PadPointer pad = sdl::gamepads_pointer();
  const Touches::Read fingers = touches.read();
  if (mouse.moved || fingers.moved) mouse.finger_leads = fingers.moved;
  const PicturePoint mouse_at = mouse.finger_leads
                                    ? PicturePoint{std::max(fingers.at.x - cross_hair.centre, 0),
                                                   std::max(fingers.at.y - cross_hair.centre, 0)}
                                    : picture_point(sdl::picture_area(), wx, wy);
  const PicturePoint at =
      pointer.read(mouse_at, mouse.moved || fingers.moved, motion_controls(pad), cross_hair);
  PointerState state;
  state.x = at.x;
  state.y = at.y;
  state.left = (buttons & SDL_BUTTON_LMASK) != 0 || mouse.latched_left ||
               pointer_key(PointerKey::Z) || pad.fire_left;
  state.right = (buttons & SDL_BUTTON_RMASK) != 0 || mouse.latched_right ||
                pointer_key(PointerKey::X) || pad.fire_right;
  state.start = keys.start_latched || pad.start;
  state.touch_left = fingers.left;
  state.touch_right = fingers.right;
  mouse.moved = false;
  mouse.latched_left = mouse.latched_right = false;
  keys.start_latched = false;
  mouse.last = state;
  return state;
}

void wait_for_input(int timeout_ms) {
  SDL_PumpEvents();
  take_mouse_events();
  take_touch_events();
  sdl::drop_unused_events();
  SDL_WaitEventTimeout(nullptr, timeout_ms);
}

bool take_quit_request() {
  SDL_PumpEvents();
  sdl::gamepads_update();
  return sdl::take_close_requests();
}

}  // namespace platform
