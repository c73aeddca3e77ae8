// The replays the game keeps in the data folder beside Skyward.dat: the
// game that set the all-time record, the day's three best and the last game;
// never more than these five files.
#pragma once

#include <cstdint>
#include <string>

#include "shell/replay/replay_file.h"

namespace sky {

inline constexpr const char* record_replay_name = "record.skyreplay";
inline constexpr const char* last_replay_name = "last.skyreplay";
// best-1.skyreplay (the day's best) to best-3.skyreplay.
std::string best_replay_name(int place);

// Keeps a finished game: always as the last game; as the record game when
// its score beat record_at_start, the all-time record as it began; among the
// day's best when it is one of the three highest of the day. A file that
// cannot be written is said on the standard error ("skyward: replay NAME:
// reason"); the settings file is never touched.
void keep_replay(const Replay& replay, std::int32_t record_at_start);

}  // namespace sky
