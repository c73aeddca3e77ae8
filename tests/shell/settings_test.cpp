// The settings file: reading hand-edited files, the exact bytes written, the
// old file surviving a write that fails, and saving as an ordinary player
// wherever and however the player keeps the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "game/world.h"
#include "shell/save/settings.h"
#include "shell/save/settings_file.h"
#include "tests/shell/disk_faults.h"
#include "tests/shell/save_fixture.h"
#include "tests/support/as_player.h"
#include "tests/support/temp_dir.h"

namespace sky {
namespace {

using namespace std::string_literals;

struct Values {
  int hi_score;
  int full_screen;
  int use_audio;
  int use_music;
  bool operator==(const Values&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Values& v) {
  return out << "{" << v.hi_score << ", " << v.full_screen << ", " << v.use_audio << ", "
             << v.use_music << "}";
}

constexpr Values defaults{4855, 1, 1, 1};

using testing::file_bytes;
using testing::Names;
using testing::names_in;
using testing::put_file;

Values read_values() {
  game.hi_score = game.full_screen = game.use_audio = game.use_music = -99;
  read_settings();
  return {game.hi_score, game.full_screen, game.use_audio, game.use_music};
}

struct ReadCase {
  const char* what;
  std::optional<std::string> file;  // nullopt: no file at all
  Values expected;
};

const std::string group = "[Game Data]\r\n";

TEST(SettingsReadTest, HandEditedFiles) {
  const ReadCase cases[] = {
      {"no file", std::nullopt, defaults},
      {"empty file", "", defaults},
      {"group only", "[Game Data]\r\n", defaults},
      {"keys without a group", "HiScore = 1\r\nFullScreen = 0\r\nUseAudio = 0\r\nUseMusic = 0\r\n",
       defaults},
      {"as written",
       group + "HiScore = 120\r\nFullScreen = 0\r\nUseAudio = 0\r\nUseMusic = 0\r\n",
       {120, 0, 0, 0}},
      {"any order, blank lines", group + "\r\nUseMusic = 0\r\n\r\nHiScore = 9\r\n", {9, 1, 1, 0}},
      {"case of group and keys", "[gAME dATA]\r\nhiscore = 7\r\nFULLSCREEN = 0\r\n", {7, 0, 1, 1}},
      {"no spaces", group + "hiscore=12\r\n", {12, 1, 1, 1}},
      {"spaces around", group + "    HiScore    =    12   \r\n", {12, 1, 1, 1}},
      {"tab before the key", group + "\tHiScore = 12\r\n", defaults},
      {"tab before the equals sign", group + "HiScore\t= 12\r\n", defaults},
      {"tab after the equals sign", group + "HiScore =\t12\r\n", {0, 1, 1, 1}},
      {"space inside the key", group + "Hi Score = 12\r\n", defaults},
      {"a key that is only the start of the wanted one", group + "Hi = 5\r\nUse = 0\r\n", defaults},
      {"a key that starts with the wanted one", group + "HiScores = 5\r\nUseAudioX = 0\r\n",
       defaults},
      {"key without equals sign", group + "HiScore 12\r\nFullScreen\r\n", defaults},
      {"comment", group + ";HiScore = 1\r\n   ; FullScreen = 0\r\nHiScore = 2\r\n", {2, 1, 1, 1}},
      {"no digits", group + "HiScore = abc\r\nFullScreen =\r\nUseAudio = \r\n", {0, 0, 0, 1}},
      {"digits then text", group + "HiScore = 12abc\r\n", {12, 1, 1, 1}},
      {"signs",
       group + "HiScore = -5\r\nFullScreen = +2\r\nUseAudio = - 3\r\nUseMusic = +-1\r\n",
       {-5, 2, 0, 0}},
      {"largest and smallest",
       group + "HiScore = 2147483647\r\nFullScreen = -2147483648\r\n",
       {2147483647, -2147483647 - 1, 1, 1}},
      {"beyond 32 bits wraps",
       group + "HiScore = 4294967297\r\nFullScreen = 2147483648\r\nUseAudio = "
               "98765432109876543210\r\n",
       {1, -2147483647 - 1, -450461974, 1}},
      {"a key twice: the first wins", group + "HiScore = 1\r\nHiScore = 2\r\n", {1, 1, 1, 1}},
      {"another group line ends the group",
       group + "HiScore = 1\r\n[Other]\r\nFullScreen = 0\r\n",
       {1, 1, 1, 1}},
      {"keys of an earlier group do not count",
       "[Other]\r\nHiScore = 9\r\n" + group + "HiScore = 3\r\n",
       {3, 1, 1, 1}},
      {"the first group line wins",
       group + "HiScore = 1\r\n" + group + "FullScreen = 0\r\n",
       {1, 1, 1, 1}},
      {"an indented group line is an ordinary line",
       group + "  [Other]\r\nFullScreen = 0\r\n",
       {4855, 0, 1, 1}},
      {"indented group line is not the group", "  [Game Data]\r\nHiScore = 1\r\n", defaults},
      {"spaces inside the brackets", "[ Game Data ]\r\nHiScore = 1\r\n", defaults},
      {"text after the bracket", "[Game Data] main ]\r\nHiScore = 1\r\n", {1, 1, 1, 1}},
      {"no bracket, CR LF: the CR is in the name", "[Game Data\r\nHiScore = 1\r\n", defaults},
      {"no bracket, LF only", "[Game Data\nHiScore = 1\n", {1, 1, 1, 1}},
      {"LF only", "[Game Data]\nHiScore = 1\nUseMusic = 0\n", {1, 1, 1, 0}},
      {"LF CR endings", "[Game Data]\n\rHiScore = 1\n\rUseMusic = 0\n\r", {1, 1, 1, 0}},
      {"CR alone is no line end", "[Game Data]\rHiScore = 1\r", defaults},
      {"group on the last line", "HiScore = 1\r\n[Game Data]", defaults},
      {"no line end after the value", group + "HiScore = 77", {77, 1, 1, 1}},
      {"text ends at a zero byte", group + "HiScore = 1\r\n\0UseMusic = 0\r\n"s, {1, 1, 1, 1}},
  };
  for (const ReadCase& c : cases) {
    testing::TempDir dir;
    if (c.file) put_file("Skyward.dat", *c.file);
    EXPECT_EQ(read_values(), c.expected) << c.what;
  }
}

TEST(SettingsReadTest, DirectoryInPlaceOfTheFileGivesDefaults) {
  testing::TempDir dir;
  std::filesystem::create_directory("Skyward.dat");
  EXPECT_EQ(read_values(), defaults);
}

class SettingsWriteTest : public ::testing::Test {
 protected:
  void TearDown() override { testing::use_real_disk_calls(); }
  testing::TempDir dir;
};

TEST_F(SettingsWriteTest, DefaultsAreTheSeventyThreeBytes) {
  game.hi_score = 4855;
  game.full_screen = game.use_audio = game.use_music = 1;
  write_settings();
  const std::string expected =
      "[Game Data]\r\nHiScore = 4855\r\nFullScreen = 1\r\nUseAudio = 1\r\nUseMusic = 1\r\n";
  EXPECT_EQ(expected.size(), 73U);
  EXPECT_EQ(file_bytes("Skyward.dat"), expected);
}

// Everything else in the old file is lost; values pass through as they are.
TEST_F(SettingsWriteTest, ReplacesTheFileAndReadsBackWhatItWrote) {
  put_file("Skyward.dat", "; mine\r\n[Other]\r\nX = 1\r\n[Game Data]\r\nUseMusic = 0\r\n");
  game.hi_score = -5;
  game.full_screen = 0;
  game.use_audio = 7;
  game.use_music = -2147483647 - 1;
  write_settings();
  EXPECT_EQ(file_bytes("Skyward.dat"),
            "[Game Data]\r\nHiScore = -5\r\nFullScreen = 0\r\nUseAudio = 7\r\n"
            "UseMusic = -2147483648\r\n");
  EXPECT_EQ(read_values(), (Values{-5, 0, 7, -2147483647 - 1}));
  EXPECT_EQ(names_in("."), Names{"Skyward.dat"});
}

TEST_F(SettingsWriteTest, FailedWriteKeepsTheOldFile) {
  const std::string old = "[Game Data]\r\nHiScore = 99999\r\n";
  game.hi_score = 4855;  // 73 bytes to write
  game.full_screen = game.use_audio = game.use_music = 1;
  for (std::size_t allowed : {0, 1, 30, 72}) {
    put_file("Skyward.dat", old);
    testing::fill_disk_after(allowed);
    write_settings();
    EXPECT_EQ(file_bytes("Skyward.dat"), old) << allowed;
    EXPECT_EQ(names_in("."), Names{"Skyward.dat"}) << allowed;
  }
  // With room for every byte the short writes add up to the whole file.
  testing::fill_disk_after(73);
  write_settings();
  EXPECT_EQ(file_bytes("Skyward.dat").size(), 73U);
}

TEST_F(SettingsWriteTest, NothingWrittenWhenTheFileCannotBeMade) {
  EXPECT_FALSE(settings_create("missing/Skyward.dat"));
  EXPECT_FALSE(settings_select_group("Game Data"));
  settings_write_integer("HiScore", 1);
  EXPECT_TRUE(settings_close());  // nothing was open
  EXPECT_FALSE(std::filesystem::exists("missing"));

  // The name is taken by a directory.
  std::filesystem::create_directories("Skyward.dat/inside");
  write_settings();
  EXPECT_TRUE(std::filesystem::is_directory("Skyward.dat/inside"));
  EXPECT_EQ(names_in("."), Names{"Skyward.dat"});
}

// One file at a time: opening or creating closes what was open; reads and
// writes outside their mode do nothing.
TEST_F(SettingsWriteTest, OperationsOutsideTheirModeDoNothing) {
  EXPECT_EQ(settings_read_integer("HiScore", 3), 3);
  EXPECT_FALSE(settings_select_group("Game Data"));
  EXPECT_TRUE(settings_close());

  put_file("a.dat", "[G]\r\nK = 5\r\n");
  ASSERT_TRUE(settings_open("a.dat"));
  EXPECT_EQ(settings_read_integer("K", 3), 3);  // no group selected yet
  EXPECT_TRUE(settings_select_group("g"));
  EXPECT_EQ(settings_read_integer("K", 3), 5);
  EXPECT_EQ(settings_read_integer("", 3), 3);
  settings_write_integer("K", 6);  // reading: not written
  EXPECT_FALSE(settings_select_group("H"));
  EXPECT_EQ(settings_read_integer("K", 3), 3);  // the failed search forgot the group
  EXPECT_FALSE(settings_open("missing.dat"));
  EXPECT_EQ(settings_read_integer("K", 3), 3);
  EXPECT_EQ(file_bytes("a.dat"), "[G]\r\nK = 5\r\n");

  ASSERT_TRUE(settings_open("a.dat"));
  ASSERT_TRUE(settings_create("b.dat"));  // closes a.dat
  EXPECT_EQ(settings_read_integer("K", 3), 3);
  settings_write_integer("", 1);
  settings_write_integer("K", 2);
  EXPECT_FALSE(std::filesystem::exists("b.dat"));  // not before it is closed
  EXPECT_TRUE(settings_close());
  EXPECT_EQ(file_bytes("b.dat"), "K = 2\r\n");
}

// Saving as an ordinary player (root may write anywhere, so the save runs as
// uid 65534 where the tests run as root). Each case builds the folder "game"
// and what it points to; the new values must land wherever a plain "create
// the file anew" would have put them, and nowhere else.

using testing::bits_of;
using testing::link_of;
using testing::make_file;
using testing::make_folder;
using testing::make_link;
using testing::Owner;
using testing::owner_of;
using testing::seal_folders;
using testing::set_owner;

const std::string old_text = "[Game Data]\r\nHiScore = 99999\r\n";
const std::string new_text =
    "[Game Data]\r\nHiScore = 31337\r\nFullScreen = 0\r\nUseAudio = 1\r\nUseMusic = 0\r\n";

// The save as the game's end does it, in the program folder "game", with a
// creation mask that the new file's bits show.
int save_in_game_folder() {
  if (::chdir("game") != 0) return 1;
  ::umask(027);
  write_settings();
  return 0;
}

class SettingsSaveAsPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.hi_score = 31337;
    game.full_screen = 0;
    game.use_audio = 1;
    game.use_music = 0;
  }
  void TearDown() override { testing::use_real_disk_calls(); }
};

struct SaveCase {
  const char* what;
  std::function<void()> arrange;  // in a fresh folder, before the save
  std::function<void()> check;    // after it
};

void save_each(std::span<const SaveCase> cases) {
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    set_owner(dir.path().string(), Owner::Root, 0755);
    c.arrange();
    seal_folders();
    ASSERT_EQ(testing::run_as_player(save_in_game_folder), 0);
    c.check();
  }
}

// The bytes of a file the player may write but not read; without root the
// test needs to read it back as the player.
std::string write_only_bytes(const std::string& path) {
  std::filesystem::permissions(path, std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::add);
  return file_bytes(path);
}

TEST_F(SettingsSaveAsPlayerTest, NewValuesLandWhereTheFileIs) {
  const SaveCase cases[] = {
      {"no file: a new one with the bits the creation mask gives",
       [] { make_folder("game", Owner::Player, 0755); },
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(bits_of("game/Skyward.dat"), 0640U);
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"writable folder: the file is replaced and keeps its bits",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_file("game/Skyward.dat", old_text, Owner::Player, 0604);
       },
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(bits_of("game/Skyward.dat"), 0604U);
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"read-only folder, a file the player may write: rewritten in place",
       [] {
         make_folder("game", Owner::Root, 0555);
         make_file("game/Skyward.dat", old_text + "; a longer old file\r\n", Owner::Root, 0666);
       },
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(bits_of("game/Skyward.dat"), 0666U);
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"read-only folder, read-only file: left as it was",
       [] {
         make_folder("game", Owner::Root, 0555);
         make_file("game/Skyward.dat", old_text, Owner::Player, 0444);
       },
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), old_text);
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"writable folder, read-only file: left as it was",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_file("game/Skyward.dat", old_text, Owner::Player, 0444);
       },
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), old_text);
         EXPECT_EQ(bits_of("game/Skyward.dat"), 0444U);
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"writable folder, write-only file: replaced, and it stays write-only",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_file("game/Skyward.dat", old_text, Owner::Player, 0200);
       },
       [] {
         EXPECT_EQ(bits_of("game/Skyward.dat"), 0200U);
         EXPECT_EQ(write_only_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"read-only folder, write-only file: left as it was, as a failed rewrite in place could "
       "not put back bytes it cannot read",
       [] {
         make_folder("game", Owner::Root, 0555);
         make_file("game/Skyward.dat", old_text, Owner::Player, 0200);
       },
       [] {
         EXPECT_EQ(bits_of("game/Skyward.dat"), 0200U);
         EXPECT_EQ(write_only_bytes("game/Skyward.dat"), old_text);
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"someone else's writable file in the player's folder keeps its owner",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_file("game/Skyward.dat", old_text, Owner::Root, 0666);
       },
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(owner_of("game/Skyward.dat"), owner_of("."));
         EXPECT_EQ(bits_of("game/Skyward.dat"), 0666U);
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"a file with a second name: both names show the new values",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_file("game/Skyward.dat", old_text, Owner::Player, 0644);
         std::filesystem::create_hard_link("game/Skyward.dat", "game/backup.dat");
       },
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(file_bytes("game/backup.dat"), new_text);
         EXPECT_EQ(names_in("game"), (Names{"Skyward.dat", "backup.dat"}));
       }},
      {"a link to a link to a file: the file gets the values, both links stay",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_folder("saves", Owner::Player, 0755);
         make_file("saves/real.dat", old_text, Owner::Player, 0640);
         make_link("real.dat", "saves/current.dat");
         make_link("../saves/current.dat", "game/Skyward.dat");
       },
       [] {
         EXPECT_EQ(file_bytes("saves/real.dat"), new_text);
         EXPECT_EQ(bits_of("saves/real.dat"), 0640U);
         EXPECT_EQ(link_of("game/Skyward.dat"), "../saves/current.dat");
         EXPECT_EQ(link_of("saves/current.dat"), "real.dat");
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
         EXPECT_EQ(names_in("saves"), (Names{"current.dat", "real.dat"}));
       }},
      {"a link to a writable file in a read-only folder",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_folder("saves", Owner::Root, 0555);
         make_file("saves/real.dat", old_text, Owner::Player, 0600);
         make_link(std::filesystem::absolute("saves/real.dat").string(), "game/Skyward.dat");
       },
       [] {
         EXPECT_EQ(file_bytes("saves/real.dat"), new_text);
         EXPECT_TRUE(std::filesystem::is_symlink("game/Skyward.dat"));
         EXPECT_EQ(names_in("saves"), Names{"real.dat"});
       }},
      {"a link to a file not made yet: the file is made, the link stays",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_folder("saves", Owner::Player, 0755);
         make_link("../saves/new.dat", "game/Skyward.dat");
       },
       [] {
         EXPECT_EQ(file_bytes("saves/new.dat"), new_text);
         EXPECT_EQ(link_of("game/Skyward.dat"), "../saves/new.dat");
         EXPECT_EQ(names_in("saves"), Names{"new.dat"});
       }},
      {"a link to itself: nothing written",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_link("Skyward.dat", "game/Skyward.dat");
       },
       [] {
         EXPECT_EQ(link_of("game/Skyward.dat"), "Skyward.dat");
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"a leftover temporary file of someone else",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_file("game/Skyward.dat", old_text, Owner::Player, 0644);
         make_file("game/Skyward.dat.tmp", "not ours", Owner::Root, 0444);
       },
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(file_bytes("game/Skyward.dat.tmp"), "not ours");
         EXPECT_EQ(names_in("game"), (Names{"Skyward.dat", "Skyward.dat.tmp"}));
       }},
      {"a leftover temporary folder",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_file("game/Skyward.dat", old_text, Owner::Player, 0644);
         make_folder("game/Skyward.dat.tmp", Owner::Player, 0755);
       },
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_TRUE(std::filesystem::is_directory("game/Skyward.dat.tmp"));
         EXPECT_EQ(names_in("game"), (Names{"Skyward.dat", "Skyward.dat.tmp"}));
       }},
      {"a leftover temporary link is not followed",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_file("game/Skyward.dat", old_text, Owner::Player, 0644);
         make_file("victim.txt", "mine", Owner::Player, 0666);
         make_link("../victim.txt", "game/Skyward.dat.tmp");
       },
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(file_bytes("victim.txt"), "mine");
         EXPECT_EQ(link_of("game/Skyward.dat.tmp"), "../victim.txt");
         EXPECT_EQ(names_in("game"), (Names{"Skyward.dat", "Skyward.dat.tmp"}));
       }},
  };
  save_each(cases);
}

// A save cut short leaves "Skyward.dat.tmp" behind. The next save reuses it
// when it is a plain file of the player's own; anything else under that name
// is neither followed nor written, and the old file is rewritten in place.

// What a case keeps open across the save.
int held_fd = -1;

void hold(const std::string& path, int flags) {
  held_fd = ::open(path.c_str(), flags | O_CLOEXEC);
  ASSERT_GE(held_fd, 0) << path;
}

void let_go() {
  ::close(held_fd);
  held_fd = -1;
}

void make_pipe(const std::string& path) {
  ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
  set_owner(path, Owner::Player, 0666);
}

TEST_F(SettingsSaveAsPlayerTest, LeftoversOfASaveCutShort) {
  const auto game_with_settings = [] {
    make_folder("game", Owner::Player, 0755);
    make_file("game/Skyward.dat", old_text, Owner::Player, 0644);
  };
  const Names both{"Skyward.dat", "Skyward.dat.tmp"};
  const SaveCase cases[] = {
      {"the player's own leftover: reused, and gone after the save",
       [&] {
         game_with_settings();
         make_file("game/Skyward.dat.tmp", "[Game Da", Owner::Player, 0600);
       },
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(bits_of("game/Skyward.dat"), 0644U);
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"someone else's leftover the player may write: not written",
       [&] {
         game_with_settings();
         make_file("game/Skyward.dat.tmp", "not ours", Owner::Root, 0666);
       },
       [&] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         if (testing::player_uid() == ::geteuid()) return;  // without root it is the player's
         EXPECT_EQ(file_bytes("game/Skyward.dat.tmp"), "not ours");
         EXPECT_EQ(names_in("game"), both);
       }},
      {"a second name of another file: that file is not cut",
       [&] {
         game_with_settings();
         make_file("notes.txt", "mine", Owner::Player, 0644);
         std::filesystem::create_hard_link("notes.txt", "game/Skyward.dat.tmp");
       },
       [&] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(file_bytes("notes.txt"), "mine");
         EXPECT_EQ(names_in("game"), both);
       }},
      {"a link to nothing yet: nothing is made where it points",
       [&] {
         game_with_settings();
         make_link("../made-by-the-save", "game/Skyward.dat.tmp");
       },
       [&] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("made-by-the-save")));
         EXPECT_EQ(link_of("game/Skyward.dat.tmp"), "../made-by-the-save");
       }},
      {"a pipe nobody reads: the save does not wait for a reader",
       [&] {
         game_with_settings();
         make_pipe("game/Skyward.dat.tmp");
       },
       [&] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(names_in("game"), both);
       }},
      {"a pipe someone reads: nothing is written into it",
       [&] {
         game_with_settings();
         make_pipe("game/Skyward.dat.tmp");
         hold("game/Skyward.dat.tmp", O_RDONLY | O_NONBLOCK);
       },
       [&] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         char byte = 0;
         EXPECT_LE(::read(held_fd, &byte, 1), 0);
         EXPECT_EQ(names_in("game"), both);
         let_go();
       }},
      {"the file of another copy of the game saving at this moment: left to it",
       [&] {
         game_with_settings();
         make_file("game/Skyward.dat.tmp", "another save", Owner::Player, 0644);
         hold("game/Skyward.dat.tmp", O_RDONLY);
         ASSERT_EQ(::flock(held_fd, LOCK_EX), 0);
       },
       [&] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(file_bytes("game/Skyward.dat.tmp"), "another save");
         let_go();
       }},
      {"the player's own leftover in a folder that became read-only: rewritten in place",
       [] {
         make_folder("game", Owner::Root, 0555);
         make_file("game/Skyward.dat", old_text, Owner::Player, 0644);
         make_file("game/Skyward.dat.tmp", "[Game Da", Owner::Player, 0600);
       },
       [&] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(names_in("game"), both);
       }},
      {"no settings file yet, a folder under the temporary name: nothing written",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_folder("game/Skyward.dat.tmp", Owner::Player, 0755);
       },
       [] { EXPECT_EQ(names_in("game"), Names{"Skyward.dat.tmp"}); }},
  };
  save_each(cases);
}

// Rewritten in place, the file gets its old bytes back when the write fails.
TEST_F(SettingsSaveAsPlayerTest, FailedRewriteInPlaceKeepsTheOldFile) {
  testing::TempDir dir;
  set_owner(dir.path().string(), Owner::Root, 0755);
  make_folder("game", Owner::Root, 0555);
  make_file("game/Skyward.dat", old_text, Owner::Player, 0620);
  seal_folders();
  for (std::size_t allowed : {0, 1, 30, 72}) {
    testing::fill_disk_after(allowed);
    ASSERT_EQ(testing::run_as_player(save_in_game_folder), 0);
    EXPECT_EQ(file_bytes("game/Skyward.dat"), old_text) << allowed;
    EXPECT_EQ(bits_of("game/Skyward.dat"), 0620U) << allowed;
  }
  testing::fill_disk_after(new_text.size());
  ASSERT_EQ(testing::run_as_player(save_in_game_folder), 0);
  EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
}

}  // namespace
}  // namespace sky
