#include "shell/replay_viewer.h"

#include <array>
#include <iostream>

#include "game/world.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/window.h"
#include "shell/program.h"
#include "shell/replay_run.h"

namespace sky {
namespace {

// What the player's own game keeps and a replay must not change: the
// record and the day's best, which a replay's GAME OVER would enter.
struct Kept {
  std::int32_t hi_score = 0;
  std::array<std::string, 3> best;
};

Kept keep_player_scores() {
  return {game.hi_score, todays_best};
}

void restore_player_scores(const Kept& kept) {
  game.hi_score = kept.hi_score;
  todays_best = kept.best;
}

// The viewer's own look at the input: Escape, Back or a close ends it.
bool viewer_ends() {
  const platform::InputSnapshot in = platform::take_input({});
  return in.quit || in.escape || in.back;
}

void show_frame() {
  platform::display_present();
  if (platform::display_switched()) game.full_screen = platform::display_full_screen() ? 1 : 0;
  platform::pace_frame();
}

}  // namespace

int watch_replay_file(const std::string& path) {
  const ReplayResult read = load_replay_file(path);
  if (const auto* fault = std::get_if<ReplayError>(&read)) {
    platform::say_failure(path, fault->text);
    return 2;
  }
  const Replay& replay = std::get<Replay>(read);
  if (!start_up(false)) return exit_status();
  const Kept kept = keep_player_scores();
  int status = 0;
  if (std::string fault = begin_replay(replay); !fault.empty()) {
    platform::say_failure(path, fault);
    status = 2;
  } else {
    for (const ReplayFrame& frame : replay.frames) {
      if (viewer_ends()) break;
      run_replay_frame(frame);
      show_frame();
    }
  }
  restore_player_scores(kept);
  shut_down();
  return status;
}

}  // namespace sky
