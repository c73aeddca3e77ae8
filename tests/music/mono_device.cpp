// Linked into the test program, this definition takes the place of SDL's
// for SDL_mixer, which the program loads; it hands on to SDL's own (the next
// one the dynamic linker finds).
#include "tests/music/mono_device.h"

#include <SDL.h>
#include <dlfcn.h>

namespace sky::testing::sound_device {

bool one_channel = false;

}  // namespace sky::testing::sound_device

extern "C" SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture,
                                                 const SDL_AudioSpec* desired,
                                                 SDL_AudioSpec* obtained, int allowed_changes) {
  using Open = SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
  static const auto sdl_open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "SDL_OpenAudioDevice"));
  if (sdl_open == nullptr || desired == nullptr) return 0;
  SDL_AudioSpec asked = *desired;
  if (sky::testing::sound_device::one_channel) asked.channels = 1;
  return sdl_open(device, iscapture, &asked, obtained, allowed_changes);
}
