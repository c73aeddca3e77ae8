// record_game FILE [SEED]: plays one fixed game of the scripted player of
// tests/replay through the real frame loop on the headless platform, from
// the attract page to the end of its GAME OVER, and copies the replay the
// game kept of it to FILE. It says the platform the replay names and the
// game's end in --verify's words: "score S, stage T, length M:SS (N frames)".
// Another seed plays another game of the same player (the flash analyser's
// figures are taken over several).
// Built for Linux, Windows and the browser from this one source, so that each
// platform's replay can be verified on the others (test_cross_platform.py).
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <variant>

#include "game/world.h"
#include "platform/headless.h"
#include "platform/random.h"
#include "shell/program.h"
#include "shell/replay/replay_file.h"
#include "shell/replay_keeping.h"
#include "shell/replay_run.h"
#include "shell/save/data_folder.h"
#include "tests/replay/replay_support.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned default_seed = 20240917;
// The stage from which the player tires: a game of over two minutes that
// reaches stage 5, with firing all the way.
constexpr int tires_at_stage = 5;
constexpr int frame_limit = 100000;

struct Ending {
  bool over = false;
  int score = 0;
  int stage = 0;
};

// The game, played in the program folder (the current folder): the game
// keeps its replay as the last game in its data folder, which is that folder
// on a desktop and the player's in a page.
Ending play_game(unsigned seed) {
  platform::headless::reset();
  sky::start_up();
  platform::random_seed(seed);
  sky::testing::ScriptedPlayer player(tires_at_stage);
  Ending end;
  bool game_over_seen = false;
  for (int frame = 1; frame <= frame_limit; ++frame) {
    const sky::testing::PlayerInput in = player.next(frame);
    platform::headless::set_mouse(in.x, in.y, in.left, in.right);
    sky::run_frame();
    if (sky::game.mode == sky::GameMode::GameOver) {
      game_over_seen = true;
      end.score = sky::game.score;
      end.stage = sky::game.stage;
    }
    if (game_over_seen && sky::on_attract_page(sky::game.mode)) {
      end.over = true;
      break;
    }
  }
  sky::shut_down();
  return end;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: record_game FILE [SEED]\n";
    return 2;
  }
  unsigned seed = default_seed;
  if (argc == 3) {
    const std::string text = argv[2];
    std::size_t used = 0;
    try {
      seed = static_cast<unsigned>(std::stoul(text, &used));
    } catch (const std::exception&) {
      used = 0;
    }
    if (used == 0 || used != text.size()) {
      std::cerr << "record_game: not a seed: " << text << '\n';
      return 2;
    }
  }
  const fs::path target = fs::absolute(fs::path(argv[1]));
  const fs::path folder = target.parent_path() / (target.filename().string() + ".play");
  std::error_code fault;
  fs::remove_all(folder, fault);
  if (fs::create_directories(folder, fault)) fs::current_path(folder, fault);
  if (fault) {
    std::cerr << "record_game: " << folder.string() << ": " << fault.message() << '\n';
    return 2;
  }
  const Ending end = play_game(seed);
  if (!end.over) {
    std::cerr << "record_game: the game did not end in " << frame_limit << " frames\n";
    return 1;
  }
  const fs::path kept_file(sky::data_file(sky::last_replay_name));
  const sky::ReplayResult kept = sky::load_replay_file(kept_file);
  if (const auto* error = std::get_if<sky::ReplayError>(&kept)) {
    std::cerr << "record_game: the kept replay: " << error->text << '\n';
    return 1;
  }
  const sky::Replay& replay = std::get<sky::Replay>(kept);
  if (replay.final_score != end.score || replay.final_stage != end.stage) {
    std::cerr << "record_game: the replay ends at score " << replay.final_score << ", stage "
              << replay.final_stage << "; the game at score " << end.score << ", stage "
              << end.stage << '\n';
    return 1;
  }
  fs::current_path(target.parent_path());
  fs::copy_file(kept_file, target, fs::copy_options::overwrite_existing, fault);
  if (fault) {
    std::cerr << "record_game: " << target.string() << ": " << fault.message() << '\n';
    return 2;
  }
  fs::remove_all(folder, fault);
  std::cout << "recorded on " << replay.header.platform << ": score " << end.score << ", stage "
            << end.stage << ", length " << sky::replay_time(replay.frames.size()) << " ("
            << replay.frames.size() << " frames)\n";
  return 0;
}
