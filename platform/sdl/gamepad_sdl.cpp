// Game controllers on SDL: each one is opened when it is plugged in and
// closed when it goes, so they may come and go at any time.
#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/sdl/sdl_internal.h"

namespace platform::sdl {
namespace {

std::vector<SDL_GameController*> open_pads;

bool is_open(SDL_JoystickID id) {
  return std::any_of(open_pads.begin(), open_pads.end(), [id](SDL_GameController* pad) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id;
  });
}

}  // namespace

void gamepads_update() {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  std::erase_if(open_pads, [](SDL_GameController* pad) {
    if (SDL_GameControllerGetAttached(pad)) return false;
    SDL_GameControllerClose(pad);
    return true;
  });
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i) || is_open(SDL_JoystickGetDeviceInstanceID(i))) continue;
    if (SDL_GameController* pad = SDL_GameControllerOpen(i)) open_pads.push_back(pad);
  }
}

const std::vector<SDL_GameController*>& gamepads() {
  return open_pads;
}

void gamepads_close() {
  for (SDL_GameController* pad : open_pads) SDL_GameControllerClose(pad);
  open_pads.clear();
}

}  // namespace platform::sdl
