// Replay files on disk: written whole and read back, and the files that are
// refused before they are read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/replay/replay_file.h"
#include "tests/replay_file/replay_samples.h"
#include "tests/support/temp_dir.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
constexpr const char* version = "1.0.0";

// A successful read gives a fixed phrase instead of an empty string, so a file that should have
// been refused shows up plainly in the failed comparison.
std::string error_of(const ReplayResult& result) {
  if (const auto* error = std::get_if<ReplayError>(&result)) return error->text;
  return "(read without an error)";
}

TEST(ReplayDiskTest, ASavedReplayLoadsAsItWasWithNothingLeftBeside) {
  testing::TempDir dir;
  const fs::path path = dir.path() / "game.skyreplay";
  const Replay game = testing::played_game(4, 30, version);
  ASSERT_EQ(save_replay_file(path, game), "");
  // Saved again over the first.
  ASSERT_EQ(save_replay_file(path, game), "");
  const ReplayResult loaded = load_replay_file(path, version);
  ASSERT_EQ(error_of(loaded), "(read without an error)");
  EXPECT_EQ(testing::replay_difference(std::get<Replay>(loaded), game), "");
  // One entry after two saves: a helper file left behind by either save would raise the count to 2
  // or more.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(ReplayDiskTest, FilesThatCannotBeReadSayWhy) {
  testing::TempDir dir;
  const fs::path big = dir.path() / "big";
  // The stream is a temporary that closes at the end of this statement, so the bytes are written
  // out before the file is resized.
  std::ofstream(big, std::ios::binary) << "SKYWRPLY";
  // Sparse: the reader must refuse it by its size, not read 5 MiB.
  fs::resize_file(big, std::size_t{5} << 20);
  EXPECT_EQ(error_of(load_replay_file(big, version)),
            "the replay file is 5242880 bytes; a replay has at most 4194304");
  EXPECT_EQ(error_of(load_replay_file(dir.path() / "missing", version)), "there is no such file");
  EXPECT_EQ(error_of(load_replay_file(dir.path(), version)), "it is not a plain file");
  const fs::path text = dir.path() / "notes.txt";
  std::ofstream(text) << "not a replay\n";
  EXPECT_EQ(error_of(load_replay_file(text, version)), "this is not a Skyward replay file");
}

TEST(ReplayDiskTest, AReplayThatCannotBeSavedSaysWhy) {
  testing::TempDir dir;
  Replay game = testing::played_game(4, 2, version);
  // 20 is under the lower limit of 50, while the folder exists, so the replay itself is the cause
  // of the refusal.
  game.header.speed_percent = 20;
  EXPECT_EQ(save_replay_file(dir.path() / "slow", game),
            "it cannot be written: the game speed is outside 50 to 100 %");
  // Back within range, so that the next save fails for its missing folder and not for the speed.
  game.header.speed_percent = 100;
  const std::string missing = save_replay_file(dir.path() / "no folder" / "game", game);
  EXPECT_EQ(missing.rfind("cannot write ", 0), 0U) << missing;
  // The refused save must not leave an empty or partial file under its name.
  EXPECT_FALSE(fs::exists(dir.path() / "slow"));
}

}  // namespace
}  // namespace sky
