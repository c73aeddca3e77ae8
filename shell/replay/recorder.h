// The recorder of the game being played: from the frame a game begins in to
// the frame its GAME OVER gives way to the attract pages, each frame's input
// and clock, with the world check every 76th frame.
#pragma once

#include <functional>

#include "platform/input_snapshot.h"
#include "shell/replay/replay_file.h"

namespace sky {

// Called at the end of each frame the player plays (not a replay's), with
// the snapshot step 1 took and the clock the frame's timed phases saw. When
// the game it recorded ends, hands the whole replay to keep, with the
// all-time record as the game began.
void record_frame(const platform::InputSnapshot& input, std::uint32_t clock_ms,
                  const std::function<void(const Replay&, std::int32_t)>& keep);

// Forgets a game being recorded (a new run, a test).
void drop_recording();

}  // namespace sky
