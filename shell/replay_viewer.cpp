#include "shell/replay_viewer.h"

#include <array>
#include <filesystem>
#include <string>
#include <system_error>

#include "game/frame_clock.h"
#include "game/music.h"
#include "game/world.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/window.h"
#include "present/stars.h"
#include "shell/program.h"
#include "shell/replay_keeping.h"
#include "shell/replay_line.h"
#include "shell/replay_run.h"
#include "shell/save/data_folder.h"

namespace sky {
namespace {

constexpr int fastest = 8;

// What the player's own game keeps and a replay must not change: the game's
// values with the settings and the record, the day's best, which a replay's
// GAME OVER would enter, and the random numbers the game goes on with. The
// screen mode is the one Alt+Enter left meanwhile.
struct Kept {
  GameState game;
  std::array<std::string, 3> best;
  std::uint64_t random = 0;
};

Kept keep_player_state() {
  return {game, todays_best, platform::random_state()};
}

void restore_player_state(const Kept& kept) {
  const std::int32_t full_screen = game.full_screen;
  game = kept.game;
  game.full_screen = full_screen;
  todays_best = kept.best;
  platform::random_restore(kept.random);
}

enum class ViewEnd { Shown, Stopped, Closed };

// The viewer's controls as one look at the input found them. The buttons
// are held levels: a press counts as it goes down. A control held as the
// viewer starts counts only once it was let go.
struct Controls {
  bool close = false;
  bool stop = false;    // Escape or Back
  bool pause = false;   // P or a start control
  bool step = false;    // the left button went down
  bool faster = false;  // the right button went down
};

class ControlReader {
 public:
  Controls read() {
    const platform::InputSnapshot in = platform::take_input({});
    const bool left = in.left || in.touch_left;
    const bool right = in.right || in.touch_right;
    Controls c;
    c.close = in.quit;
    c.stop = in.escape || in.back;
    c.pause = in.p || in.start;
    c.step = left && !left_held_;
    c.faster = right && !right_held_;
    left_held_ = left;
    right_held_ = right;
    return c;
  }

 private:
  bool left_held_ = true;
  bool right_held_ = true;
};

void present_frame() {
  platform::display_present();
  if (platform::display_switched()) game.full_screen = platform::display_full_screen() ? 1 : 0;
}

// The last frame with "REPLAY END", until a control dismisses it.
ViewEnd hold_end(ControlReader& controls) {
  draw_replay_line("REPLAY END");
  present_frame();
  for (;;) {
    platform::pace_frame();
    const Controls c = controls.read();
    if (c.close) return ViewEnd::Closed;
    if (c.stop || c.pause || c.step || c.faster) return ViewEnd::Shown;
  }
}

// Shows a begun replay. Each shown frame runs `speed` recorded frames (one
// while paused and stepped, none otherwise) and presents the last with the
// line; a paused picture is presented again only when its line changed.
ViewEnd show_replay(const Replay& replay) {
  ControlReader controls;
  std::size_t next = 0;
  int speed = 1;
  bool paused = false;
  std::string shown;
  while (next < replay.frames.size()) {
    const Controls c = controls.read();
    if (c.close) return ViewEnd::Closed;
    if (c.stop) return ViewEnd::Stopped;
    if (c.pause) paused = !paused;
    if (c.faster) speed = speed == fastest ? 1 : speed * 2;
    const int runs = paused ? (c.step ? 1 : 0) : speed;
    for (int k = 0; k < runs && next < replay.frames.size(); ++k) {
      run_replay_frame(replay.frames[next++]);
    }
    const std::string line = replay_line_text(next, speed, paused);
    if (runs > 0 || line != shown) {
      draw_replay_line(line);
      present_frame();
      shown = line;
    }
    platform::pace_frame();
  }
  return hold_end(controls);
}

// Plays a loaded replay over the player's world and puts back what the
// player keeps. "" or why it cannot start.
std::string view(const Replay& replay, ViewEnd& end) {
  const Kept kept = keep_player_state();
  std::string fault = begin_replay(replay);
  if (fault.empty()) end = show_replay(replay);
  restore_player_state(kept);
  return fault;
}

// The world as start-up leaves it, on the first attract page with its
// music; the player's own values as restore_player_state() put them back.
void fresh_attract_world() {
  const std::array<std::string, 3> best = todays_best;
  left_cannon = Cannon{};
  right_cannon = Cannon{};
  initialise_world();
  todays_best = best;
  make_stars();
  game.cursor_x = 288;
  game.cursor_y = 100;
  if (game.use_music != 0) {
    stop_music();
    play_music("intro.xm");
  }
  set_frame_clock(platform::ticks_ms());
  game.deadline = deadline_in(5000);
}

}  // namespace

int watch_replay_file(const std::string& path) {
  const ReplayResult read = load_replay_file(path);
  if (const auto* fault = std::get_if<ReplayError>(&read)) {
    platform::say_failure(path, fault->text);
    return 2;
  }
  if (!start_up(false)) return exit_status();
  ViewEnd end = ViewEnd::Shown;
  int status = 0;
  if (std::string fault = view(std::get<Replay>(read), end); !fault.empty()) {
    platform::say_failure(path, fault);
    status = 2;
  }
  shut_down();
  return status;
}

bool record_game_kept() {
  std::error_code error;
  return std::filesystem::is_regular_file(data_file(record_replay_name), error);
}

bool watch_record_game() {
  return record_game_kept() && watch_game(data_file(record_replay_name));
}

bool watch_game(const std::string& path) {
  const ReplayResult read = load_replay_file(path);
  if (const auto* fault = std::get_if<ReplayError>(&read)) {
    platform::say_failure(path, fault->text);
    return false;
  }
  ViewEnd end = ViewEnd::Shown;
  if (std::string fault = view(std::get<Replay>(read), end); !fault.empty()) {
    platform::say_failure(path, fault);
  }
  fresh_attract_world();
  if (end == ViewEnd::Closed) game.quit_requested = 1;
  return true;
}

}  // namespace sky
