// Playing a replay back: checked with no display (--verify), or shown in the
// game window (--play, a dropped file, the attract pages' record game).
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "shell/replay/replay_file.h"

namespace sky {

// The world of a replay run that plays no sound, before begin_replay():
// the pictures loaded, drawing on or off (--verify draws nothing; a run that
// reads the frames' pictures draws them).
void prepare_replay_world(bool drawing);

// The world the replay starts from, put in place: its start world, random
// state and clock. "" or why the replay cannot start ("its start world: ...").
std::string begin_replay(const Replay& replay);

// The minutes and seconds of n frames at 76 a second: "2:41".
std::string replay_time(std::size_t frames);

// What playing frame after frame of a replay found.
struct ReplayCheck {
  bool diverged = false;
  std::size_t frame = 0;  // the frame whose check did not match (1-based)
};
// Plays frame `index` (0-based) of a begun replay, then checks the world
// where a check follows it, or the final score, stage and GAME OVER's end
// after the last frame.
bool replay_frame_matches(const Replay& replay, std::size_t index);

// --verify FILE: plays the replay headless and prints its final score, stage
// and length. 0 when every check matched; 1 with "diverged at M:SS (frame
// N)" when one did not; 2 for a file it cannot read, naming why.
int verify_replay(const std::filesystem::path& path, std::ostream& out, std::ostream& err);

}  // namespace sky
