/*
 * Plays recorded frames again and compares the outcome with what the recording holds.
 * verify_replay() loads the file, prepares a silent world, begins the replay and steps through the
 * frames until one fails to match or all are played. Progress lives in the shared game world, so
 * begin_replay() comes before the first frame and the frames run once each, in order.
 */
#include "shell/replay_run.h"

#include "game/frame_clock.h"
#include "game/world.h"
#include "game/world_digest.h"
#include "platform/pictures.h"
#include "platform/random.h"
#include "present/assets.h"
#include "shell/program.h"

namespace sky {
namespace {

constexpr std::size_t frames_per_second = 76;

}  // namespace

void prepare_replay_world(bool drawing) {
  zero_world();
  initialise_world();
  game.use_audio = 0;
  game.use_music = 0;
  platform::set_drawing(drawing);
  load_assets();
}

// On a fault it returns before the random state and clock are touched.
std::string begin_replay(const Replay& replay) {
  if (std::string fault = load_world(replay.header.start_world); !fault.empty()) {
    return "its start world: " + fault;
  }
  platform::random_restore(replay.header.random_state);
  set_frame_clock(replay.header.start_clock_ms);
  return {};
}

std::string replay_time(std::size_t frames) {
  // Part seconds are dropped: 12236 frames give 161 seconds, shown as "2:41".
  const std::size_t seconds = frames / frames_per_second;
  const std::size_t s = seconds % 60;
  return std::to_string(seconds / 60) + ':' + (s < 10 ? "0" : "") + std::to_string(s);
}

bool replay_frame_matches(const Replay& replay, std::size_t index) {
  run_replay_frame(replay.frames[index]);
  const std::size_t played = index + 1;
  // The first digest belongs to index replay_check_interval - 1, hence the - 1 in the lookup.
  if (played % replay_check_interval == 0 &&
      world_digest() != replay.checks[played / replay_check_interval - 1]) {
    return false;
  }
  if (played < replay.frames.size()) return true;
  return game.score == replay.final_score && game.stage == replay.final_stage &&
         on_attract_page(game.mode);
}

int verify_replay(const std::filesystem::path& path, std::ostream& out, std::ostream& err) {
  const ReplayResult read = load_replay_file(path);
  if (const auto* fault = std::get_if<ReplayError>(&read)) {
    err << "skyward: " << path_text(path) << ": " << fault->text << '\n';
    return 2;
  }
  const Replay& replay = std::get<Replay>(read);
  // With no frames the loop below would compare nothing and still report success.
  if (replay.frames.empty()) {
    err << "skyward: " << path_text(path) << ": the replay holds no frames\n";
    return 2;
  }
  // The pictures are there for the hit tests; nothing is shown.
  prepare_replay_world(false);
  if (std::string fault = begin_replay(replay); !fault.empty()) {
    err << "skyward: " << path_text(path) << ": " << fault << '\n';
    return 2;
  }
  for (std::size_t i = 0; i < replay.frames.size(); ++i) {
    if (!replay_frame_matches(replay, i)) {
      // Digests are compared only at intervals, so the worlds may have parted some frames before
      // the one named.
      out << "diverged at " << replay_time(i + 1) << " (frame " << i + 1 << ")\n";
      return 1;
    }
  }
  out << "score " << game.score << ", stage " << game.stage << ", length "
      << replay_time(replay.frames.size()) << " (" << replay.frames.size() << " frames)\n";
  return 0;
}

}  // namespace sky
