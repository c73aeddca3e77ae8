// --verify on replays changed after the game: a check or a frame's input
// changed diverges at the frame it shows in; a start world play cannot run
// from, or no frames at all, is refused with its reason.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

#include "game/world.h"
#include "game/world_digest.h"
#include "platform/headless.h"
#include "shell/program.h"
#include "shell/replay_keeping.h"
#include "shell/replay_run.h"
#include "tests/replay_play/play_script.h"
#include "tests/support/temp_dir.h"

namespace sky {
namespace {

namespace headless = platform::headless;

struct Verdict {
  int status = -1;
  std::string out;
  std::string err;
};

class ReplayVerifyTest : public ::testing::Test {
 protected:
  // One game played for the whole suite; each test changes a copy of it.
  static void SetUpTestSuite() {
    headless::reset();
    testing::TempDir dir;
    ASSERT_TRUE(start_up());
    ASSERT_TRUE(testing::play_recorded_game(20240601).ended);
    shut_down();
    game_ = new Replay(std::get<Replay>(load_replay_file(dir.file(last_replay_name))));
  }
  static void TearDownTestSuite() {
    delete game_;
    game_ = nullptr;
  }
  void SetUp() override { headless::reset(); }

  Verdict verify(const Replay& replay) const {
    const std::string path = dir_.file("changed.skyreplay");
    EXPECT_EQ(save_replay_file(path, replay), "");
    std::ostringstream out;
    std::ostringstream err;
    const int status = verify_replay(path, out, err);
    return {status, out.str(), err.str()};
  }
  std::string refused(const std::string& reason) const {
    return "skyward: " + dir_.file("changed.skyreplay") + ": " + reason + "\n";
  }

  static Replay* game_;
  testing::TempDir dir_;
};

Replay* ReplayVerifyTest::game_ = nullptr;

TEST_F(ReplayVerifyTest, TheGameAsKeptVerifies) {
  const Verdict v = verify(*game_);
  EXPECT_EQ(v.status, 0) << v.out << v.err;
  EXPECT_EQ(v.out, "score " + std::to_string(game_->final_score) + ", stage " +
                       std::to_string(game_->final_stage) + ", length " +
                       replay_time(game_->frames.size()) + " (" +
                       std::to_string(game_->frames.size()) + " frames)\n");
}

// A check changed diverges at its frame; so does a pointer moved in the frame
// a check follows (the cross-hair is in the check); a shot fired where the
// player fired none shows at the next check and stays; the final score.
TEST_F(ReplayVerifyTest, AChangedReplayDivergesAtTheFrameItShowsIn) {
  ASSERT_GE(game_->checks.size(), 40U);
  struct Case {
    const char* what;
    std::function<void(Replay&)> change;
    std::size_t frame;
  };
  const std::size_t last = game_->frames.size();
  const Case cases[] = {
      {"the 3rd check", [](Replay& r) { r.checks[2] ^= 1; }, 3 * 76},
      {"the 30th check", [](Replay& r) { r.checks[29] += 1; }, 30 * 76},
      {"the pointer of frame 760",
       [](Replay& r) {
         platform::InputSnapshot& in = r.frames[759].input;
         in.x = in.x > 300 ? in.x - 200 : in.x + 200;
       },
       760},
      {"the clock of every frame from 1000 on",
       [](Replay& r) {
         for (std::size_t i = 999; i < r.frames.size(); ++i) r.frames[i].clock_ms += 60000;
       },
       0},
      {"the final score", [](Replay& r) { r.final_score += 5; }, last},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Replay changed = *game_;
    c.change(changed);
    const Verdict v = verify(changed);
    EXPECT_EQ(v.status, 1) << v.out << v.err;
    if (c.frame == 0) {
      EXPECT_NE(v.out.find("diverged at "), std::string::npos) << v.out;
      continue;
    }
    EXPECT_EQ(v.out,
              "diverged at " + replay_time(c.frame) + " (frame " + std::to_string(c.frame) + ")\n");
    EXPECT_EQ(v.err, "");
  }
}

// Start worlds made from the kept one with one thing wrong.
TEST_F(ReplayVerifyTest, AStartWorldPlayCannotRunFromIsRefused) {
  struct Case {
    const char* reason;
    std::function<void()> change;  // of the world before it is written
    std::function<void(std::vector<std::uint8_t>&)> cut = nullptr;
  };
  const Case cases[] = {
      {"the world is cut short", [] {}, [](std::vector<std::uint8_t>& b) { b.pop_back(); }},
      {"the world has bytes beyond its end", [] {},
       [](std::vector<std::uint8_t>& b) { b.push_back(0); }},
      {"game.mode is not a mode", [] { game.mode = static_cast<GameMode>(8); }},
      {"a cannon stands on no ground site", [] { left_cannon.site = 9; }},
      {"a list is longer than play makes", [] { shells.resize(world_list_limit + 1); }},
      {"meteors[0].x is out of range",
       [] {
         meteors.resize(1);
         meteors[0].alive = 1;
         meteors[0].x = std::numeric_limits<float>::quiet_NaN();
       }},
      {"game.score is out of range", [] { game.score = world_number_limit + 1; }},
      {"its stage tables are not this game's", [] { stage_speeds[3] += 0.5F; }},
      {"its stage tables are not this game's", [] { wave_sizes[10] = 3; }},
  };
  const auto speeds = stage_speeds;
  const auto sizes = wave_sizes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    ASSERT_EQ(load_world(game_->header.start_world), "");
    c.change();
    Replay changed = *game_;
    changed.header.start_world = world_bytes();
    if (c.cut) c.cut(changed.header.start_world);
    stage_speeds = speeds;
    wave_sizes = sizes;
    const Verdict v = verify(changed);
    // (A refused world leaves what it had read in place.)
    stage_speeds = speeds;
    wave_sizes = sizes;
    EXPECT_EQ(v.status, 2);
    EXPECT_EQ(v.err, refused(std::string("its start world: ") + c.reason));
    EXPECT_EQ(v.out, "");
  }
}

TEST_F(ReplayVerifyTest, AReplayWithNoFramesIsRefused) {
  Replay empty = *game_;
  empty.frames.clear();
  empty.checks.clear();
  const Verdict v = verify(empty);
  EXPECT_EQ(v.status, 2);
  EXPECT_EQ(v.err, refused("the replay holds no frames"));
}

// Verifying writes nothing: no settings, no replay of its own, however the
// game it plays ends.
TEST_F(ReplayVerifyTest, VerifyingWritesNoFile) {
  const std::string path = dir_.file("game.skyreplay");
  ASSERT_EQ(save_replay_file(path, *game_), "");
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(verify_replay(path, out, err), 0) << err.str();
  ASSERT_EQ(begin_replay(*game_), "");
  for (std::size_t i = 0; i < game_->frames.size(); ++i) replay_frame_matches(*game_, i);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"game.skyreplay"});
  EXPECT_EQ(headless::files_kept(), 0);
}

}  // namespace
}  // namespace sky
