// Files dropped on the game's windows (SDL_DROPFILE). The newest one's path
// is held out of the event queue until the game takes it: a drop left in the
// queue would end the pause's every wait for input at once.
#include <SDL.h>

#include <string>
#include <utility>

#include "platform/sdl/sdl_internal.h"

namespace platform::sdl {
namespace {

std::string held;

}  // namespace

void accept_dropped_files() {
  held.clear();
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  // Dropped text and the start and end of each drop: nothing reads them.
  for (const Uint32 type : {SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE}) {
    SDL_EventState(type, SDL_DISABLE);
  }
}

void hold_dropped_files() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_DROPFILE, SDL_DROPFILE) > 0) {
    if (event.drop.file == nullptr) continue;
    held = event.drop.file;
    SDL_free(event.drop.file);
  }
}

std::string take_dropped_path() {
  hold_dropped_files();
  return std::exchange(held, std::string());
}

}  // namespace platform::sdl
