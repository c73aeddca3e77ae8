// Games played through the real frame loop, with fire, touches, a pause and
// a page hide, are kept as replays that play back to the same worlds.
#include <gtest/gtest.h>

#include <sstream>

#include "game/world.h"
#include "game/world_digest.h"
#include "platform/headless.h"
#include "shell/program.h"
#include "shell/replay_keeping.h"
#include "shell/replay_run.h"
#include "shell/save/data_folder.h"
#include "tests/replay_play/play_script.h"
#include "tests/support/temp_dir.h"

namespace sky {
namespace {

namespace headless = platform::headless;

class ReplayPlayTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::reset(); }
  testing::TempDir dir_;  // the data folder: the headless program folder
};

// The kept replay plays back frame by frame with every check matching, and
// the whole world at each checkpoint is the one the live game had there.
void expect_plays_back(const std::string& path, const testing::PlayedGame& played) {
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(verify_replay(path, out, err), 0) << out.str() << err.str();
  const ReplayResult read = load_replay_file(path);
  ASSERT_TRUE(std::holds_alternative<Replay>(read));
  const Replay& replay = std::get<Replay>(read);
  ASSERT_EQ(replay.frames.size(), played.recorded_frames);
  // verify_replay left the silent world prepared; play it again from its start.
  ASSERT_EQ(begin_replay(replay), "");
  for (std::size_t i = 0; i < replay.frames.size(); ++i) {
    ASSERT_TRUE(replay_frame_matches(replay, i)) << "frame " << i + 1;
    const auto live = played.checkpoints.find(i + 1);
    if (live == played.checkpoints.end()) continue;
    ASSERT_EQ(first_difference(live->second, world_snapshot()), "") << "after frame " << i + 1;
  }
}

// The day's best kept with that many frames, or "".
std::string kept_with_frames(std::size_t frames) {
  for (int place = 1; place <= 3; ++place) {
    const std::string path = data_file(best_replay_name(place));
    const ReplayResult read = load_replay_file(path);
    const auto* replay = std::get_if<Replay>(&read);
    if (replay != nullptr && replay->frames.size() == frames) return path;
  }
  return {};
}

// Two games of one run: the second starts from what the first and the
// attract pages left (its own seed, a different game).
TEST_F(ReplayPlayTest, GamesPlayedThroughTheFrameLoopPlayBackToTheSameWorlds) {
  ASSERT_TRUE(start_up());
  const testing::PlayedGame first = testing::play_recorded_game(20240601);
  const std::vector<bool> pauses = headless::paused_shown();
  for (int f = 0; f < 300; ++f) run_frame();  // the attract pages in between
  const testing::PlayedGame second = testing::play_recorded_game(77);
  shut_down();
  ASSERT_TRUE(first.ended);
  ASSERT_TRUE(second.ended);
  EXPECT_GE(first.stage_reached, 3);
  EXPECT_EQ(pauses, (std::vector<bool>{true, false, true, false})) << "the P pause, the hide";
  // The second game was the last; the first is among the day's best.
  expect_plays_back(dir_.file(last_replay_name), second);
  const std::string first_path = kept_with_frames(first.recorded_frames);
  ASSERT_NE(first_path, "") << "the first game is not among the day's best";
  expect_plays_back(first_path, first);
  const auto start_world = [](const std::string& path) {
    return std::get<Replay>(load_replay_file(path)).header.start_world;
  };
  EXPECT_NE(start_world(first_path), start_world(dir_.file(last_replay_name)));
}

}  // namespace
}  // namespace sky
