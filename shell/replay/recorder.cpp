#include "shell/replay/recorder.h"

#include <ctime>

#include "game/world.h"
#include "game/world_digest.h"
#include "platform/random.h"

namespace sky {
namespace {

bool recording = false;
Replay replay;
std::int32_t record_at_start = 0;
// The mode as the frame before ended.
GameMode mode_before = GameMode::TodaysBestPage;

// A game began in this frame: the world as it stands now, with the random
// state and the clock, is where its replay starts.
void begin(std::uint32_t clock_ms) {
  recording = true;
  record_at_start = game.hi_score;
  replay = Replay{};
  ReplayHeader& header = replay.header;
  header.game_version = game_version();
  header.random_state = platform::random_state();
  header.start_clock_ms = clock_ms;
  header.date = static_cast<std::int64_t>(std::time(nullptr));
  header.platform = replay_platform_name();
  header.start_world = world_bytes();
}

}  // namespace

void record_frame(const platform::InputSnapshot& input, std::uint32_t clock_ms,
                  const std::function<void(const Replay&, std::int32_t)>& keep) {
  const GameMode before = mode_before;
  mode_before = game.mode;
  if (!recording) {
    if (on_attract_page(before) && !on_attract_page(game.mode)) begin(clock_ms);
    return;
  }
  // Past eight hours the game is no longer kept.
  if (replay.frames.size() == replay_frame_limit) {
    drop_recording();
    return;
  }
  replay.frames.push_back({clock_ms, input});
  if (replay.frames.size() % replay_check_interval == 0) replay.checks.push_back(world_digest());
  if (!on_attract_page(game.mode)) return;
  replay.final_score = game.score;
  replay.final_stage = game.stage;
  recording = false;
  keep(replay, record_at_start);
}

void drop_recording() {
  recording = false;
  replay = Replay{};
}

}  // namespace sky
