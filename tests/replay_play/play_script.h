// Whole games played through the real frame loop by the scripted player of
// tests/replay, with a pause, a page hide and touches on the way, while the
// world is taken whole at checkpoints of the game being recorded.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "game/world_digest.h"

namespace sky::testing {

struct PlayedGame {
  bool ended = false;  // GAME OVER came and gave way to the attract pages
  // The world after frame n of the recorded game (1-based, as the replay
  // counts its frames).
  std::map<std::size_t, std::vector<WorldField>> checkpoints;
  std::size_t recorded_frames = 0;
  int stage_reached = 0;
};

// Plays one game of the running program from the attract page to the end of
// its GAME OVER, the random generator seeded as the script begins.
PlayedGame play_recorded_game(unsigned seed);

}  // namespace sky::testing
