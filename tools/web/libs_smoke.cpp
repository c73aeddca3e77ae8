// A small program that uses all five web libraries the way the game does:
// build_libs.sh compiles and links it against a freshly built prefix, with the
// game's link flags, before it calls that prefix complete. It is not run: a
// link that succeeds shows that the headers compile as C++, that pkg-config
// names every archive a static link needs, and that emcc takes SDL2_mixer from
// the prefix rather than from a port of its own.
#include <SDL.h>
#include <SDL_mixer.h>
#include <png.h>
#include <xmp.h>
#include <zlib.h>

#include <cstdio>

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER) != 0) {
    std::printf("SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("Skyward", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 320, 240, 0);
  if (window != nullptr && SDL_GetWindowSurface(window) != nullptr) SDL_UpdateWindowSurface(window);

  const bool audio = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem("", 0), 1);
  if (chunk != nullptr) Mix_FreeChunk(chunk);

  // The game opens pads through the game controller API; its tests plug in a
  // virtual joystick, which the prefix's SDL2 keeps.
  const int virtual_pad = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
  SDL_GameController* pad = SDL_NumJoysticks() > 0 ? SDL_GameControllerOpen(0) : nullptr;
  if (pad != nullptr) SDL_GameControllerClose(pad);
  if (virtual_pad >= 0) SDL_JoystickDetachVirtual(virtual_pad);

  xmp_context xmp = xmp_create_context();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::printf("window %d, audio %d, libxmp %s, libpng %s, zlib %s\n", window != nullptr, audio,
              xmp_version, png_get_libpng_ver(nullptr), zlibVersion());
  png_image_free(&image);
  xmp_free_context(xmp);

  if (audio) Mix_CloseAudio();
  if (window != nullptr) SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
