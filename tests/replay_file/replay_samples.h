// Replays made up for the tests and the fuzzer's seeds: random frame
// sequences that reach every part of the coding, and a game as a player
// plays it (76 frames a second, the pointer moving in bursts, clicks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/replay/replay_file.h"

namespace sky::testing {

// Every kind of frame: clock steps of 0 to beyond 2^31 (wrapping), the
// pointer jumping anywhere or standing, every input bit; random checks.
Replay random_replay(std::uint32_t seed, std::size_t frames, std::string version);

// A game of the given length as a player plays it.
Replay played_game(std::uint32_t seed, int seconds, std::string version);

// The first difference of two replays ("frame 12: x=1 y=2 left != x=1 y=2"),
// or "" when they are equal.
std::string replay_difference(const Replay& a, const Replay& b);

}  // namespace sky::testing
