// The input on SDL as one stream of input events (platform/common/
// input_events.h). An event watch translates every SDL event the game reads
// as SDL queues it, so whatever takes or flushes the queue later (the
// display, the flush of the events nothing reads) loses no press, and a
// press and release between two looks both reach the input rules. Each look
// pumps SDL's events, hands the translated ones to the rules and drops
// SDL's own copies. Alt+Enter is no key of the game: it goes to the display,
// which switches between full screen and the window.
#include <SDL.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/common/failure.h"
#include "platform/common/input_feed.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/sdl/sdl_internal.h"

namespace platform {
namespace {

using Kind = InputEvent::Kind;

// Events a look has not taken yet. The watch may run on another thread.
std::mutex pending_lock;
std::vector<InputEvent> pending;
bool watching = false;
// Far more than a player makes between two looks: beyond it the queue keeps
// only the first ones, and no look can be starved by a flood.
constexpr std::size_t pending_limit = 4096;
// The game window whose focus the stream was last told of.
Uint32 told_window = 0;

// The same motion again replaces the one before it: only the last place
// counts. (An axis does not: a trigger pulled and let go fires.)
bool replaces(const InputEvent& before, const InputEvent& e) {
  if (before.kind != e.kind) return false;
  switch (e.kind) {
    case Kind::MouseMotion:
      return true;
    case Kind::FingerMotion:
      return before.id == e.id;
    default:
      return false;
  }
}

std::optional<GameKey> game_key(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_ESCAPE:
      return GameKey::Escape;
    case SDL_SCANCODE_F12:
      return GameKey::F12;
    case SDL_SCANCODE_P:
      return GameKey::P;
    case SDL_SCANCODE_SPACE:
      return GameKey::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return GameKey::Enter;
    case SDL_SCANCODE_LEFT:
      return GameKey::Left;
    case SDL_SCANCODE_RIGHT:
      return GameKey::Right;
    case SDL_SCANCODE_UP:
      return GameKey::Up;
    case SDL_SCANCODE_DOWN:
      return GameKey::Down;
    case SDL_SCANCODE_Z:
      return GameKey::Z;
    case SDL_SCANCODE_X:
      return GameKey::X;
    case SDL_SCANCODE_R:
      return GameKey::R;
    default:
      return std::nullopt;
  }
}

std::optional<PadButton> pad_button(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::A;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::DpadRight;
    default:
      return std::nullopt;
  }
}

std::optional<PadAxis> pad_axis(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
      return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return PadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return PadAxis::RightTrigger;
    default:
      return std::nullopt;
  }
}

// A held key repeats its press; only the first one is an event.
void translate_key(const SDL_KeyboardEvent& key) {
  if (key.repeat != 0) return;
  const std::optional<GameKey> k = game_key(key.keysym.scancode);
  if (!k) return;
  const bool down = key.type == SDL_KEYDOWN;
  if (down && *k == GameKey::Enter && (key.keysym.mod & KMOD_ALT) != 0) {
    sdl::post_input(InputEvent::of(Kind::AltEnter));
    return;
  }
  sdl::post_input(InputEvent::key_event(*k, down));
}

void translate_mouse_button(const SDL_MouseButtonEvent& button) {
  const bool down = button.type == SDL_MOUSEBUTTONDOWN;
  if (button.button == SDL_BUTTON_LEFT) {
    sdl::post_input(InputEvent::mouse_button(MouseButton::Left, down));
  }
  if (button.button == SDL_BUTTON_RIGHT) {
    sdl::post_input(InputEvent::mouse_button(MouseButton::Right, down));
  }
}

void translate_finger(const SDL_TouchFingerEvent& finger) {
  const Kind kind = finger.type == SDL_FINGERDOWN ? Kind::FingerDown
                    : finger.type == SDL_FINGERUP ? Kind::FingerUp
                                                  : Kind::FingerMotion;
  sdl::post_input(InputEvent::finger(kind, finger.fingerId, finger.x, finger.y));
}

void translate_window(const SDL_WindowEvent& window) {
  if (window.event == SDL_WINDOWEVENT_CLOSE) {
    sdl::post_input(InputEvent::of(Kind::Close));
    return;
  }
  SDL_Window* game = sdl::game_window();
  if (game == nullptr || window.windowID != SDL_GetWindowID(game)) return;
  if (window.event == SDL_WINDOWEVENT_FOCUS_LOST) sdl::post_input(InputEvent::of(Kind::FocusLost));
  if (window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
    sdl::post_input(InputEvent::of(Kind::FocusGained));
  }
}

void translate_pad(const SDL_Event& event) {
  if (event.type == SDL_CONTROLLERAXISMOTION) {
    if (const std::optional<PadAxis> axis = pad_axis(event.caxis.axis)) {
      sdl::post_input(
          InputEvent::pad_axis(event.caxis.which, *axis, sdl::pad_axis_value(event.caxis.value)));
    }
    return;
  }
  if (const std::optional<PadButton> button = pad_button(event.cbutton.button)) {
    sdl::post_input(InputEvent::pad_button_event(event.cbutton.which, *button,
                                                 event.type == SDL_CONTROLLERBUTTONDOWN));
  }
}

// Every SDL event the game reads, as SDL queues it.
void translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      sdl::post_input(InputEvent::of(Kind::Quit));
      break;
    case SDL_WINDOWEVENT:
      translate_window(event.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      translate_key(event.key);
      break;
    case SDL_MOUSEMOTION:
      sdl::post_input(InputEvent::mouse_motion(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      translate_mouse_button(event.button);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      translate_finger(event.tfinger);
      break;
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      translate_pad(event);
      break;
    default:
      break;
  }
}

int SDLCALL watch_input(void* /*unused*/, SDL_Event* event) {
  translate(*event);
  return 1;
}

// SDL's own copies of the events the watch translated.
void flush_translated() {
  SDL_FlushEvents(SDL_QUIT, SDL_SYSWMEVENT);
  SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
  SDL_FlushEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
  SDL_FlushEvents(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERBUTTONUP);
  SDL_FlushEvents(SDL_FINGERDOWN, SDL_FINGERMOTION);
}

bool nothing_pending() {
  const std::lock_guard<std::mutex> lock(pending_lock);
  return pending.empty();
}

// The events of the system the watch does not see: the page's hides, and
// the focus of a game window the stream has not heard of (opened since).
void post_system_changes() {
  if (sdl::take_page_hidden()) sdl::post_input(InputEvent::of(Kind::PageHidden));
  SDL_Window* window = sdl::game_window();
  const Uint32 id = window != nullptr ? SDL_GetWindowID(window) : 0;
  if (id == told_window) return;
  told_window = id;
  if (window == nullptr) return;
  const bool focused = (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
  sdl::post_input(InputEvent::of(focused ? Kind::FocusGained : Kind::FocusLost));
}

InputScreen screen_now() {
  InputScreen screen;
  screen.picture = sdl::picture_area();
  screen.width = screen.picture.w;
  screen.height = screen.picture.h;
  if (SDL_Window* window = sdl::game_window()) {
    SDL_GetWindowSize(window, &screen.width, &screen.height);
  }
  screen.full_screen = display_full_screen();
  return screen;
}

void watch(bool on) {
  SDL_DelEventWatch(watch_input, nullptr);
  {
    const std::lock_guard<std::mutex> lock(pending_lock);
    pending.clear();
    watching = on;
  }
  told_window = 0;
  if (on) SDL_AddEventWatch(watch_input, nullptr);
}

}  // namespace

namespace sdl {

void post_input(const InputEvent& event) {
  const std::lock_guard<std::mutex> lock(pending_lock);
  if (!watching) return;
  if (!pending.empty() && replaces(pending.back(), event)) {
    pending.back() = event;
  } else if (pending.size() < pending_limit) {
    pending.push_back(event);
  }
}

float pad_axis_value(Sint16 value) {
  return std::clamp(static_cast<float>(value) / 32767.0F, -1.0F, 1.0F);
}

}  // namespace sdl

// Keys and the mouse come with the desktop's video.
bool keyboard_init() {
  sdl::begin_call();
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  note_failure("the desktop's video is not open");
  return false;
}

// In the game a finger is read as a finger, not as the left button SDL
// would make of it (which the launcher takes its taps as). The controllers
// plugged in already tell what they hold.
bool mouse_init() {
  if (!keyboard_init()) return false;
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  reset_input_rules();
  watch(true);
  sdl::gamepads_tell_held();
  return true;
}

void input_shutdown() {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  watch(false);
}

void take_input_feed(InputLook look, int timeout_ms, InputFeed& feed) {
  SDL_PumpEvents();
  sdl::gamepads_update();
  flush_translated();
  if (look == InputLook::Pause && nothing_pending()) {
    sdl::drop_unused_events();
    SDL_WaitEventTimeout(nullptr, timeout_ms);
    sdl::gamepads_update();
    flush_translated();
  }
  post_system_changes();
  feed.events.clear();
  {
    const std::lock_guard<std::mutex> lock(pending_lock);
    std::swap(feed.events, pending);
  }
  feed.screen = screen_now();
}

}  // namespace platform
