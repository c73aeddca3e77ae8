// How fast a kept replay is verified, as a multiple of the time the game took
// to play, and how large a replay is for each minute of play: a game of at
// over four minutes by the scripted player of tests/replay, kept by the
// real recorder through the frame loop.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "game/world.h"
#include "platform/headless.h"
#include "platform/random.h"
#include "shell/program.h"
#include "shell/replay_keeping.h"
#include "shell/replay_run.h"
#include "tests/replay/replay_support.h"

namespace {

namespace fs = std::filesystem;

constexpr double frames_per_second = 76.0;
constexpr int frame_limit = 200000;

struct KeptGame {
  fs::path file;
  std::size_t frames = 0;
  std::uintmax_t bytes = 0;
};

// Plays one game in a scratch folder, the headless program folder, where
// its replay is kept as the last game.
KeptGame play_long_game() {
  const fs::path folder = fs::temp_directory_path() / "skyward-replay-bench";
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::current_path(folder);
  platform::headless::reset();
  sky::start_up();
  platform::random_seed(20240601);
  // A player who does not tire: the longest game it plays, over four minutes.
  sky::testing::ScriptedPlayer player(99);
  bool over = false;
  for (int frame = 1; frame <= frame_limit; ++frame) {
    const sky::testing::PlayerInput in = player.next(frame);
    platform::headless::set_mouse(in.x, in.y, in.left, in.right);
    sky::run_frame();
    if (sky::game.mode == sky::GameMode::GameOver) over = true;
    if (over && sky::on_attract_page(sky::game.mode)) break;
  }
  sky::shut_down();
  KeptGame kept;
  kept.file = folder / sky::last_replay_name;
  kept.bytes = fs::file_size(kept.file);
  kept.frames = std::get<sky::Replay>(sky::load_replay_file(kept.file)).frames.size();
  return kept;
}

void BM_VerifyGame(benchmark::State& state) {
  static const KeptGame kept = play_long_game();
  const double minutes = static_cast<double>(kept.frames) / frames_per_second / 60.0;
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream err;
    if (sky::verify_replay(kept.file, out, err) != 0) {
      state.SkipWithError((out.str() + err.str()).c_str());
      break;
    }
  }
  state.counters["game_minutes"] = minutes;
  state.counters["KB_per_minute"] = static_cast<double>(kept.bytes) / 1000.0 / minutes;
  // Game seconds verified per second: the multiple of real time.
  state.counters["times_real_time"] =
      benchmark::Counter(minutes * 60.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_VerifyGame)->Unit(benchmark::kMillisecond);

}  // namespace
