// Game controllers on SDL: each one is opened when it is plugged in and
// closed when it goes, so they may come and go at any time. Their presses and
// axes reach the input stream as SDL queues them (input_sdl.cpp); a
// controller that opens tells what it holds already, and one that goes tells
// that it is gone.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/sdl/sdl_internal.h"

namespace platform::sdl {
namespace {

std::vector<SDL_GameController*> open_pads;
// The instance numbers of the joysticks plugged in at the last look.
std::vector<SDL_JoystickID> plugged;

constexpr std::array<std::pair<SDL_GameControllerButton, PadButton>, pad_button_count> buttons = {{
    {SDL_CONTROLLER_BUTTON_A, PadButton::A},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
}};
constexpr std::array<std::pair<SDL_GameControllerAxis, PadAxis>, pad_axis_count> axes = {{
    {SDL_CONTROLLER_AXIS_LEFTX, PadAxis::LeftX},
    {SDL_CONTROLLER_AXIS_LEFTY, PadAxis::LeftY},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, PadAxis::LeftTrigger},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, PadAxis::RightTrigger},
}};

SDL_JoystickID id_of(SDL_GameController* pad) {
  return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
}

bool is_open(SDL_JoystickID id) {
  return std::any_of(open_pads.begin(), open_pads.end(),
                     [id](SDL_GameController* pad) { return id_of(pad) == id; });
}

// What a controller holds as it opens: held, not pressed (a press is an
// event of its own).
void tell_held(SDL_GameController* pad) {
  const SDL_JoystickID id = id_of(pad);
  for (const auto& [sdl_button, button] : buttons) {
    if (SDL_GameControllerGetButton(pad, sdl_button) != 0) {
      post_input(InputEvent::pad_held(id, button));
    }
  }
  for (const auto& [sdl_axis, axis] : axes) {
    const Sint16 value = SDL_GameControllerGetAxis(pad, sdl_axis);
    if (value != 0) post_input(InputEvent::pad_axis(id, axis, pad_axis_value(value)));
  }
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
    post_input(InputEvent::pad_gone(id_of(pad)));
    SDL_GameControllerClose(pad);
    return true;
  });
  // A controller that failed to open (its device not readable, say) would
  // fail again at once: it is tried again only once the joysticks plugged
  // in change.
  if (!plugged_changed()) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i) || is_open(SDL_JoystickGetDeviceInstanceID(i))) continue;
    if (SDL_GameController* pad = SDL_GameControllerOpen(i)) {
      open_pads.push_back(pad);
      tell_held(pad);
    }
  }
}

const std::vector<SDL_GameController*>& gamepads() {
  return open_pads;
}

void gamepads_tell_held() {
  for (SDL_GameController* pad : open_pads) tell_held(pad);
}

void gamepads_close() {
  for (SDL_GameController* pad : open_pads) SDL_GameControllerClose(pad);
  open_pads.clear();
  plugged.clear();
}

}  // namespace platform::sdl
