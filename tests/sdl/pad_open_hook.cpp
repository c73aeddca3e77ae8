// Linked into the test program, this definition takes the place of SDL's for
// every call the program makes; it hands on to SDL's own (the next one the
// dynamic linker finds).
#include "tests/sdl/pad_open_hook.h"

#include <SDL.h>
#include <dlfcn.h>

namespace sky::testing::pad_open {

int tries = 0;
bool refuse = false;

}  // namespace sky::testing::pad_open

extern "C" SDL_GameController* SDL_GameControllerOpen(int joystick_index) {
  namespace pad_open = sky::testing::pad_open;
  ++pad_open::tries;
  if (pad_open::refuse) {
    SDL_SetError("refused by the test");
    return nullptr;
  }
  using Open = SDL_GameController* (*)(int);
  static const auto sdl_open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "SDL_GameControllerOpen"));
  return sdl_open != nullptr ? sdl_open(joystick_index) : nullptr;
}
