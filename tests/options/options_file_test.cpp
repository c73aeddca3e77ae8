// The options file in the data folder: read at start-up with one line for a
// file that cannot all be read, saved only when the options changed, through
// the safe rewrite that keeps the old file when a disk call fails, and never
// touching Skyward.dat.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/world.h"
#include "platform/headless.h"
#include "shell/save/data_folder.h"
#include "shell/save/disk_calls.h"
#include "shell/save/options.h"
#include "shell/save/options_text.h"
#include "shell/save/save_error.h"
#include "shell/save/settings.h"
#include "tests/shell/stderr_capture.h"
#include "tests/support/temp_dir.h"

namespace sky {
namespace {

using testing::file_bytes;
using testing::stderr_of;

// Binary mode keeps every \r\n and \n as given, which the byte comparisons rely on. The stream is
// a temporary, so the file is flushed and closed when the statement ends, before a test reads it
// back.
void put_file(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// These values must differ from the defaults, or write_options would see nothing to save, and must
// be ones the reader accepts, such as a speed of 70 in steps of 10, or the read-back would not
// match.
Options changed_options() {
  Options o;
  o.keys[static_cast<std::size_t>(Action::Pause)] = {"Space"};
  o.buttons[static_cast<std::size_t>(Action::Quit)] = {"B", "Guide"};
  o.fire = FireMode::Toggle;
  o.game_speed = 70;
  o.music_volume = 20;
  o.pause_on_focus_loss = true;
  return o;
}

class OptionsFileTest : public ::testing::Test {
 protected:
  // No file: the defaults are in force and the file holds nothing else.
  void SetUp() override { read_options(); }
  // The disk calls are shared by the whole process, so a failing set left in place by one test
  // would break the saves of the next.
  void TearDown() override { set_disk_calls(real_disk_calls()); }

  // The whole message is compared, path and newline included, so a second line on stderr would
  // fail the test as well.
  std::string line(const std::string& said) const {
    return "skyward: " + path_ + ": " + said + "\n";
  }

  // Must stay above path_: members are initialised in the order they are declared, and data_file
  // has to run once the temporary folder is set up.
  testing::TempDir dir_;
  const std::string path_ = data_file(options_file_name);
};

TEST_F(OptionsFileTest, NoFileGivesTheDefaultsWithoutAWord) {
  EXPECT_EQ(stderr_of(read_options), "");
  EXPECT_TRUE(current_options() == Options{});
  // A directory under the file's name counts as no file: the defaults apply and nothing is said.
  std::filesystem::create_directory(options_file_name);
  EXPECT_EQ(stderr_of(read_options), "");
  EXPECT_TRUE(current_options() == Options{});
}

TEST_F(OptionsFileTest, AFileThatCannotAllBeReadSaysItsFirstFaultInOneLine) {
  put_file(options_file_name,
           "[Play]\nGameSpeed = 35\n[Sound]\nMusicVolume = 500\nSoundVolume = 9\n");
  EXPECT_EQ(stderr_of(read_options),
            line("line 2: \"GameSpeed = 35\": the game speed is 50 to 100 in steps of 10; the "
                 "defaults are used for what cannot be read"));
  // One bad line costs only its own option: speed and music volume stay at their defaults while
  // the 9 after them is taken.
  Options expected;
  expected.sound_volume = 9;
  EXPECT_TRUE(current_options() == expected);

  // A file far over the limit is not read whole.
  put_file(options_file_name, "[Play]\nGameSpeed = 50\n" + std::string(4 << 20, ';'));
  // The 4 MiB of semicolons would be a harmless comment, so the default speed in place of 50 shows
  // that the size alone rejects the file.
  EXPECT_EQ(stderr_of(read_options), line("it is larger than 64 KiB; the defaults are used"));
  EXPECT_TRUE(current_options() == Options{});
}

TEST_F(OptionsFileTest, SavedOnlyWhenChangedAndReadBack) {
  // The counter runs on across tests, so only its increase is checked.
  const int kept = platform::headless::files_kept();
  EXPECT_EQ(stderr_of([] { write_options(Options{}); }), "");
  EXPECT_FALSE(std::filesystem::exists(options_file_name)) << "the defaults need no file";

  const Options changed = changed_options();
  EXPECT_EQ(stderr_of([&] { write_options(changed); }), "");
  EXPECT_EQ(file_bytes(options_file_name), options_text(changed));
  EXPECT_EQ(platform::headless::files_kept(), kept + 1) << "a page keeps the file in its storage";
  // Listing the folder shows that the rewrite leaves no temporary file beside the finished one.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{options_file_name});

  read_options();
  EXPECT_TRUE(current_options() == changed);

  // The same options again: the file is not written.
  put_file(options_file_name, "; the player's own\n");
  // The choice to write rests on the options in force, not on the file's bytes, so a file edited
  // meanwhile is left alone.
  write_options(changed);
  EXPECT_EQ(file_bytes(options_file_name), "; the player's own\n");
  EXPECT_TRUE(current_options() == changed);
}

TEST_F(OptionsFileTest, SkywardDatKeepsItsBytesAndItsFourKeys) {
  const std::string settings =
      "[Game Data]\r\nHiScore = 777\r\nFullScreen = 0\r\nUseAudio = 1\r\nUseMusic = 0\r\n";
  put_file(settings_file_name, settings);
  read_settings();
  // Changed options are saved between reading and writing the settings, so an option leaking into
  // the settings file would show in its bytes.
  write_options(changed_options());
  EXPECT_EQ(file_bytes(settings_file_name), settings);
  write_settings();
  EXPECT_EQ(file_bytes(settings_file_name), settings);
  EXPECT_EQ(game.hi_score, 777);
}

TEST_F(OptionsFileTest, AFailedSaveKeepsTheOldFileAndSaysWhy) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas capture nothing. Each replaces one disk call with
    // one that sets errno and returns -1, as the real call would; code is the errno the message
    // must name.
    void (*fail)(DiskCalls&);
    int code;
  };
  const Case cases[] = {
      {"a full disk",
       [](DiskCalls& c) {
         c.write = [](int, const void*, std::size_t) -> ssize_t {
           errno = ENOSPC;
           return -1;
         };
       },
       ENOSPC},
      {"a flush that fails",
       [](DiskCalls& c) {
         c.fsync = [](int) {
           errno = EIO;
           return -1;
         };
       },
       EIO},
      {"a rename that fails",
       [](DiskCalls& c) {
         c.rename = [](const char*, const char*) {
           errno = EIO;
           return -1;
         };
       },
       EIO},
  };
  const std::string old = "[Play]\r\nGameSpeed = 90\r\n";
  for (const Case& c : cases) {
    put_file(options_file_name, old);
    // Needed in every round: the round before leaves the changed options in force, and without
    // this reset to speed 90 write_options would find nothing new and never reach the failing
    // call.
    read_options();
    DiskCalls calls = real_disk_calls();
    c.fail(calls);
    set_disk_calls(calls);
    const Options changed = changed_options();
    EXPECT_EQ(stderr_of([&] { write_options(changed); }),
              "skyward: could not save " + path_ + ": " + errno_code(c.code).message() + "\n")
        << c.what;
    set_disk_calls(real_disk_calls());
    EXPECT_EQ(file_bytes(options_file_name), old) << c.what;
    EXPECT_FALSE(std::filesystem::exists(temp_name(options_file_name))) << c.what;
    EXPECT_TRUE(current_options() == changed) << c.what << ": the choices are played all the same";
    // The next save, with the disk working, makes it.
    write_options(changed);
    // The options in force already equalled these before the second call, yet the file is written:
    // a failed save has to stay pending and not count as done.
    EXPECT_EQ(file_bytes(options_file_name), options_text(changed)) << c.what;
  }
}

}  // namespace
}  // namespace sky
