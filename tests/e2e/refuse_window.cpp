// Preloaded into the game (LD_PRELOAD) by test_failures.py. SDL_CreateWindow
// refuses the game's window, as a desktop out of resources would, and lets
// the launcher's through; the refusal gives SKYWARD_REFUSAL as SDL's reason,
// or no reason where that is unset. SDL_InitSubSystem leaves an unrelated
// error text behind as it succeeds, which SDL itself does at times: a reason
// said after a failure must not be that one. With SKYWARD_REFUSE_INIT set,
// SDL_Init itself fails, as it does where SDL cannot start its event and timer
// subsystems.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace {

template <class Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int SDL_Init(Uint32 flags) {
  if (std::getenv("SKYWARD_REFUSE_INIT") != nullptr) return SDL_SetError("no events here");
  static const auto init = real<int (*)(Uint32)>("SDL_Init");
  return init(flags);
}

extern "C" int SDL_InitSubSystem(Uint32 flags) {
  static const auto init = real<int (*)(Uint32)>("SDL_InitSubSystem");
  const int result = init(flags);
  SDL_SetError("an unrelated older error");
  return result;
}

extern "C" SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h,
                                        Uint32 flags) {
  if (title != nullptr && std::strcmp(title, "SKYWARD - Perimeter Sky Watch") == 0) {
    const char* reason = std::getenv("SKYWARD_REFUSAL");
    if (reason != nullptr) SDL_SetError("%s", reason);
    return nullptr;
  }
  static const auto create =
      real<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>("SDL_CreateWindow");
  return create(title, x, y, w, h, flags);
}
