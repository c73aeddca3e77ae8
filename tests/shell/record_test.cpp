// The all-time record is never lowered by another copy of the game: each save
// keeps the higher of the record in memory and the one in the file it
// replaces, read once the save holds the file, and a copy can learn a record
// another copy saved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "game/world.h"
#include "shell/save/settings.h"
#include "tests/shell/save_fixture.h"
#include "tests/shell/stderr_capture.h"
#include "tests/support/temp_dir.h"

namespace sky {
namespace {

using testing::file_bytes;
using testing::put_file;

std::string settings_text(int hi_score, int full_screen) {
  return "[Game Data]\r\nHiScore = " + std::to_string(hi_score) +
         "\r\nFullScreen = " + std::to_string(full_screen) + "\r\nUseAudio = 1\r\nUseMusic = 1\r\n";
}

class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override { game.full_screen = game.use_audio = game.use_music = 1; }
  testing::TempDir dir;
};

struct RecordCase {
  const char* what;
  std::optional<std::string> file;  // nullopt: no file
  int in_memory;
  int kept;
};

TEST_F(RecordTest, SaveKeepsTheHigherRecordAndTheOtherValuesOfThisCopy) {
  const RecordCase cases[] = {
      {"no file yet: this copy's record", std::nullopt, 1200, 1200},
      {"a higher record in memory replaces the file's", settings_text(1000, 0), 5000, 5000},
      {"a higher record in the file stays", settings_text(5000, 0), 1000, 5000},
      {"the same record", settings_text(3000, 0), 3000, 3000},
      {"a file without the key: this copy's record", "[Game Data]\r\nFullScreen = 0\r\n", 700, 700},
      {"a file that is not the game's: this copy's record", "\x01\x02 not settings", 700, 700},
      {"a negative record in memory is not raised by a file without one", "[Other]\r\n", -5, -5},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("Skyward.dat");
    if (c.file) put_file("Skyward.dat", *c.file);
    game.hi_score = c.in_memory;
    EXPECT_EQ(testing::stderr_of(write_settings), "");
    // The launcher's choices are this copy's, the player's last.
    EXPECT_EQ(file_bytes("Skyward.dat"), settings_text(c.kept, 1));
    EXPECT_EQ(game.hi_score, c.kept);  // the TOP shown from now on
    EXPECT_FALSE(record_unsaved());
  }
}

// Copy A starts with TOP 1000; copy B starts too, scores 5000 and quits; A
// quits later.
TEST_F(RecordTest, RecordSavedByAnotherCopySinceStartUpIsKept) {
  put_file("Skyward.dat", settings_text(1000, 1));
  read_settings();
  ASSERT_EQ(game.hi_score, 1000);
  put_file("Skyward.dat", settings_text(5000, 0));
  game.full_screen = 1;
  write_settings();
  EXPECT_EQ(file_bytes("Skyward.dat"), settings_text(5000, 1));
  EXPECT_EQ(game.hi_score, 5000);
}

// A third copy whose save is under way when this one saves: this save waits
// for it and then reads the file that save put in place, not the one it saw
// before.
TEST_F(RecordTest, SaveWaitsForAnotherCopysSaveAndReadsWhatItLeft) {
  put_file("Skyward.dat", settings_text(1000, 1));
  read_settings();
  put_file("Skyward.dat.tmp", settings_text(9000, 1));
  const int other = ::open("Skyward.dat.tmp", O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  std::thread third([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::rename("Skyward.dat.tmp", "Skyward.dat");
    ::close(other);
  });
  game.hi_score = 2000;
  const std::string said = testing::stderr_of(write_settings);
  third.join();
  EXPECT_EQ(said, "");
  EXPECT_EQ(file_bytes("Skyward.dat"), settings_text(9000, 1));
  EXPECT_EQ(game.hi_score, 9000);
  EXPECT_EQ(testing::names_in("."), testing::Names{"Skyward.dat"});
}

TEST_F(RecordTest, RecordSavedElsewhereIsLearnedOnlyWhenHigher) {
  put_file("Skyward.dat", settings_text(1000, 1));
  read_settings();
  put_file("Skyward.dat", settings_text(7000, 0));
  learn_saved_record();
  EXPECT_EQ(game.hi_score, 7000);
  EXPECT_EQ(game.full_screen, 1);  // only the record is learned
  EXPECT_FALSE(record_unsaved());
  put_file("Skyward.dat", settings_text(10, 0));
  learn_saved_record();
  EXPECT_EQ(game.hi_score, 7000);
  std::filesystem::remove("Skyward.dat");
  learn_saved_record();
  EXPECT_EQ(game.hi_score, 7000);
}

}  // namespace
}  // namespace sky
