// Sound effects on SDL_mixer: one dedicated channel per sound, so playing a
// sound that still plays cuts it and starts it again, and different sounds mix.
#include <SDL.h>
#include <SDL_mixer.h>

#include <array>

#include "platform/sdl/sdl_internal.h"
#include "platform/sound.h"

namespace platform {
namespace {

constexpr int sound_slots = 8;
// The effects are mastered close to full scale, and up to four of them (one
// voice each) play at once over the music in one 16-bit stream, where any sum
// past full scale clips. At under a third of full volume they still stand
// about 3 dB above the music (which the music library plays at 70 %), and
// the busiest play stays below full scale.
constexpr int effect_volume = 40;  // of MIX_MAX_VOLUME (128)
std::array<Mix_Chunk*, sound_slots> chunks{};
bool open = false;

}  // namespace

bool sound_init() {
  sdl::begin_call();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return sdl::note_sdl_failure("SDL_InitSubSystem(audio)");
  // 44100 Hz, 16-bit, stereo, or what the device has where the music
  // library opened it first (one channel on a mono card): SDL_mixer counts
  // an open of the same format, but for any other it closes the device under
  // the music and opens it again.
  int rate = 44100;
  Uint16 format = AUDIO_S16SYS;
  int channels = 2;
  Mix_QuerySpec(&rate, &format, &channels);
  if (Mix_OpenAudio(rate, format, channels, 1024) != 0) {
    sdl::note_sdl_failure("Mix_OpenAudio");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(sound_slots);
  Mix_Volume(-1, effect_volume);
  open = true;
  return true;
}

void sound_shutdown() {
  if (!open) return;
  Mix_HaltChannel(-1);
  for (Mix_Chunk*& chunk : chunks) {
    if (chunk != nullptr) Mix_FreeChunk(chunk);
    chunk = nullptr;
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open = false;
}

bool sound_load(int id, std::span<const std::uint8_t> wave_file) {
  if (!open || id < 0 || id >= sound_slots || wave_file.empty()) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(wave_file.data(), static_cast<int>(wave_file.size()));
  if (rw == nullptr) return false;
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
  if (chunk == nullptr) return false;
  if (chunks[static_cast<std::size_t>(id)] != nullptr)
    Mix_FreeChunk(chunks[static_cast<std::size_t>(id)]);
  chunks[static_cast<std::size_t>(id)] = chunk;
  return true;
}

void sound_play(int id) {
  if (!open || id < 0 || id >= sound_slots) return;
  Mix_Chunk* chunk = chunks[static_cast<std::size_t>(id)];
  if (chunk == nullptr) return;
  // Each sound has its own channel; playing on a busy channel restarts it.
  Mix_PlayChannel(id, chunk, 0);
}

}  // namespace platform
