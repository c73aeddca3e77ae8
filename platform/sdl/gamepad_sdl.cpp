// Game controllers on SDL: each one is opened when it is plugged in and
// closed when it goes, so they may come and go at any time. Their controls are
// read as levels, and their presses are latched as SDL queues them (an event
// watch), so a tap between two reads still counts whichever part of the
// program takes or drops the queue's controller events meanwhile.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/common/pointer_motion.h"
#include "platform/sdl/sdl_internal.h"

namespace platform::sdl {
namespace {

// Presses latched until a read takes them. The Start button latches both a
// start control for the pointer and a press of the key for the snapshots.
enum class Latch : std::size_t {
  Start,
  FireLeft,
  FireRight,
  Up,
  Down,
  Left,
  Right,
  StartKey,
  BackKey,
  Watch,
  Count
};
constexpr std::array pointer_latches = {Latch::Start, Latch::FireLeft, Latch::FireRight, Latch::Up,
                                        Latch::Down,  Latch::Left,     Latch::Right};

// A trigger counts as held once pulled past half its travel: a trigger that
// a mapping reads as half pulled at rest (a full axis taken for a trigger)
// does not fire.
constexpr Sint16 trigger_held = 16384;
constexpr float axis_end = 32767.0F;

std::vector<SDL_GameController*> open_pads;
// The instance numbers of the joysticks plugged in at the last look.
std::vector<SDL_JoystickID> plugged;
// Set by the event watch, which SDL may call on another thread.
std::array<std::atomic<bool>, static_cast<std::size_t>(Latch::Count)> latched{};

std::atomic<bool>& latch(Latch l) {
  return latched[static_cast<std::size_t>(l)];
}

bool take(Latch l) {
  return latch(l).exchange(false);
}

bool is_open(SDL_JoystickID id) {
  return std::any_of(open_pads.begin(), open_pads.end(), [id](SDL_GameController* pad) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id;
  });
}

void latch_button(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      latch(Latch::Start) = true;
      break;
    case SDL_CONTROLLER_BUTTON_START:
      latch(Latch::Start) = true;
      latch(Latch::StartKey) = true;
      break;
    case SDL_CONTROLLER_BUTTON_BACK:
      latch(Latch::BackKey) = true;
      break;
    case SDL_CONTROLLER_BUTTON_Y:
      latch(Latch::Watch) = true;
      break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      latch(Latch::FireLeft) = true;
      break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      latch(Latch::FireRight) = true;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      latch(Latch::Up) = true;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      latch(Latch::Down) = true;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      latch(Latch::Left) = true;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      latch(Latch::Right) = true;
      break;
    default:
      break;
  }
}

void latch_trigger(Uint8 axis, Sint16 value) {
  if (value < trigger_held) return;
  if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) latch(Latch::FireLeft) = true;
  if (axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) latch(Latch::FireRight) = true;
}

int SDLCALL watch_presses(void* /*unused*/, SDL_Event* event) {
  if (event->type == SDL_CONTROLLERBUTTONDOWN) latch_button(event->cbutton.button);
  if (event->type == SDL_CONTROLLERAXISMOTION) latch_trigger(event->caxis.axis, event->caxis.value);
  return 1;
}

bool any_held(SDL_GameControllerButton button) {
  return std::any_of(open_pads.begin(), open_pads.end(), [button](SDL_GameController* pad) {
    return SDL_GameControllerGetButton(pad, button) != 0;
  });
}

bool any_pulled(SDL_GameControllerAxis trigger) {
  return std::any_of(open_pads.begin(), open_pads.end(), [trigger](SDL_GameController* pad) {
    return SDL_GameControllerGetAxis(pad, trigger) >= trigger_held;
  });
}

// The deflection of the stick axis pushed furthest, -1..1.
float furthest(SDL_GameControllerAxis axis) {
  float out = 0.0F;
  for (SDL_GameController* pad : open_pads) {
    const float v = std::clamp(SDL_GameControllerGetAxis(pad, axis) / axis_end, -1.0F, 1.0F);
    if (std::fabs(v) > std::fabs(out)) out = v;
  }
  return out;
}

// Held, or pressed since the previous take.
bool pressed(SDL_GameControllerButton button, Latch l) {
  return take(l) || any_held(button);
}

// True when the joysticks plugged in are not those of the last look (one was
// plugged in or unplugged since); remembers them.
bool plugged_changed() {
  const int count = std::max(0, SDL_NumJoysticks());
  bool same = plugged.size() == static_cast<std::size_t>(count);
  for (int i = 0; same && i < count; ++i) {
    same = plugged[static_cast<std::size_t>(i)] == SDL_JoystickGetDeviceInstanceID(i);
  }
  if (same) return false;
  plugged.clear();
  for (int i = 0; i < count; ++i) plugged.push_back(SDL_JoystickGetDeviceInstanceID(i));
  return true;
}

}  // namespace

void gamepads_update() {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  std::erase_if(open_pads, [](SDL_GameController* pad) {
    if (SDL_GameControllerGetAttached(pad)) return false;
    SDL_GameControllerClose(pad);
    return true;
  });
  // A controller that failed to open (its device not readable, say) would
  // fail again at once: it is tried again only once the joysticks plugged
  // in change.
  if (!plugged_changed()) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i) || is_open(SDL_JoystickGetDeviceInstanceID(i))) continue;
    if (SDL_GameController* pad = SDL_GameControllerOpen(i)) open_pads.push_back(pad);
  }
}

const std::vector<SDL_GameController*>& gamepads() {
  return open_pads;
}

void gamepads_close() {
  gamepads_watch(false);
  for (SDL_GameController* pad : open_pads) SDL_GameControllerClose(pad);
  open_pads.clear();
  plugged.clear();
}

void gamepads_watch(bool on) {
  SDL_DelEventWatch(watch_presses, nullptr);
  for (std::atomic<bool>& l : latched) l = false;
  if (on) SDL_AddEventWatch(watch_presses, nullptr);
}

PadPointer gamepads_pointer() {
  PadPointer p;
  p.stick_x = furthest(SDL_CONTROLLER_AXIS_LEFTX);
  p.stick_y = furthest(SDL_CONTROLLER_AXIS_LEFTY);
  const bool left = pressed(SDL_CONTROLLER_BUTTON_DPAD_LEFT, Latch::Left);
  const bool right = pressed(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Latch::Right);
  const bool up = pressed(SDL_CONTROLLER_BUTTON_DPAD_UP, Latch::Up);
  const bool down = pressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN, Latch::Down);
  p.dpad_x = direction(left, right);
  p.dpad_y = direction(up, down);
  p.fire_left = pressed(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Latch::FireLeft) ||
                any_pulled(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  p.fire_right = pressed(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Latch::FireRight) ||
                 any_pulled(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  p.start = take(Latch::Start);
  return p;
}

PadKeys gamepads_keys() {
  return {pressed(SDL_CONTROLLER_BUTTON_START, Latch::StartKey),
          pressed(SDL_CONTROLLER_BUTTON_BACK, Latch::BackKey)};
}

bool gamepads_take_watch() {
  return take(Latch::Watch);
}

void gamepads_drop_pointer_presses() {
  for (Latch l : pointer_latches) latch(l) = false;
}

}  // namespace platform::sdl
