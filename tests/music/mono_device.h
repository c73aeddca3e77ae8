// In the player tests every sound device SDL_mixer opens goes through a
// stand-in for SDL_OpenAudioDevice. With one_channel set the device opens
// with one channel whatever was asked, as a mono sound card does: SDL_mixer
// lets SDL change the channel count, and the music then plays into the
// channel the device has.
#pragma once

namespace sky::testing::sound_device {

extern bool one_channel;

}  // namespace sky::testing::sound_device
