// The game's random numbers: uniform integers 0..n inclusive.
#pragma once

#include <cstdint>

namespace platform {

void random_seed(std::uint32_t seed);
// A uniformly drawn integer from 0 to n inclusive (0 when n <= 0).
int random(int n);

// The generator's whole state, and its return: after random_restore(s) the
// draws are those that followed the moment random_state() gave s. A replay
// starts its game from the state recorded at the game's start.
std::uint64_t random_state();
void random_restore(std::uint64_t state);

}  // namespace platform
