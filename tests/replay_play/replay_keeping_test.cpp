// The replays kept at the end of a game: the last game, the record game when
// it beat the record as it began, the day's three best.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>

#include "platform/headless.h"
#include "shell/replay_keeping.h"
#include "shell/save/data_folder.h"
#include "tests/support/temp_dir.h"

namespace sky {
namespace {

namespace headless = platform::headless;

constexpr std::int64_t day = 24 * 60 * 60;

// A game of one frame; its start clock tells one game from another.
Replay game_of(std::int32_t score, std::uint32_t id, std::int64_t date = std::time(nullptr)) {
  Replay replay;
  replay.header.game_version = game_version();
  replay.header.platform = "Linux";
  replay.header.start_clock_ms = id;
  replay.header.date = date;
  replay.frames.push_back({id, {}});
  replay.final_score = score;
  replay.final_stage = 1;
  return replay;
}

class ReplayKeepingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::reset();
    choose_data_folder();  // the program folder: this test's own
  }
  // The game kept under a name, by its id; 0 where there is none.
  std::uint32_t kept(const std::string& name) const {
    const ReplayResult read = load_replay_file(dir_.file(name));
    const auto* replay = std::get_if<Replay>(&read);
    return replay != nullptr ? replay->header.start_clock_ms : 0;
  }
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  testing::TempDir dir_;
};

TEST_F(ReplayKeepingTest, TheRecordGameIsOneThatBeatTheRecordAsItBegan) {
  struct Case {
    std::int32_t score, record_at_start;
    bool kept;
  };
  const Case cases[] = {{100, 50, true}, {51, 50, true}, {50, 50, false},
                        {10, 50, false}, {1, 0, true},   {0, 0, false}};
  std::uint32_t id = 1;
  std::uint32_t record_game = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    keep_replay(game_of(c.score, id), c.record_at_start);
    if (c.kept) record_game = id;
    EXPECT_EQ(kept(last_replay_name), id);
    EXPECT_EQ(kept(record_replay_name), record_game);
    ++id;
  }
}

// Of the day's games the three highest, an earlier one before a later one of
// the same score; the folder never holds more than the five files.
TEST_F(ReplayKeepingTest, TheDaysThreeBestInOrderEarlierFirstOnATie) {
  struct Step {
    std::int32_t score;
    std::array<std::uint32_t, 3> best;  // ids at best-1..3 after it
  };
  const Step steps[] = {
      {30, {1, 0, 0}}, {50, {2, 1, 0}}, {10, {2, 1, 3}}, {50, {2, 4, 1}},
      {5, {2, 4, 1}},  {30, {2, 4, 1}}, {60, {7, 2, 4}},
  };
  std::uint32_t id = 1;
  for (const Step& s : steps) {
    SCOPED_TRACE(id);
    keep_replay(game_of(s.score, id), 1000);
    for (int place = 1; place <= 3; ++place) {
      EXPECT_EQ(kept(best_replay_name(place)), s.best[static_cast<std::size_t>(place - 1)])
          << "best-" << place;
    }
    EXPECT_LE(files().size(), 5U);
    ++id;
  }
  EXPECT_EQ(files(), (std::set<std::string>{"last.skyreplay", "best-1.skyreplay",
                                            "best-2.skyreplay", "best-3.skyreplay"}));
}

// Another day's best give way to today's first game, whatever their scores;
// a place left empty holds no file.
TEST_F(ReplayKeepingTest, AnotherDaysBestAreReplaced) {
  const std::int64_t now = std::time(nullptr);
  for (int place = 1; place <= 3; ++place) {
    const auto id = static_cast<std::uint32_t>(100 + place);
    ASSERT_EQ(save_replay_file(dir_.file(best_replay_name(place)),
                               game_of(9000 - place, id, now - 3 * day)),
              "");
  }
  keep_replay(game_of(5, 1, now), 10000);
  EXPECT_EQ(kept(best_replay_name(1)), 1U);
  EXPECT_EQ(files(), (std::set<std::string>{"last.skyreplay", "best-1.skyreplay"}));
}

#ifndef _WIN32
// A data folder that cannot be made: one line says so, and nothing is
// written, the settings file least of all.
TEST_F(ReplayKeepingTest, AFolderThatCannotBeMadeIsSaidOnceAndTheSettingsStayAsTheyWere) {
  std::ofstream(dir_.file("Skyward.dat")) << "HiScore = 77\n";
  std::ofstream(dir_.file("not-a-folder")) << "x";
  const char* before = std::getenv("XDG_DATA_HOME");
  const std::string saved = before != nullptr ? before : "";
  setenv("XDG_DATA_HOME", dir_.file("not-a-folder/data").c_str(), 1);
  headless::set_installed_system_wide(true);  // the data folder, not the program's
  choose_data_folder();
  keep_replay(game_of(500, 1), 100);
  if (before != nullptr) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  ASSERT_EQ(headless::failure_lines().size(), 1U);
  EXPECT_EQ(headless::failure_lines()[0].rfind("replay last.skyreplay: ", 0), 0U)
      << headless::failure_lines()[0];
  EXPECT_EQ(testing::file_bytes(dir_.file("Skyward.dat")), "HiScore = 77\n");
  EXPECT_EQ(files(), (std::set<std::string>{"Skyward.dat", "not-a-folder"}));
}
#endif

}  // namespace
}  // namespace sky
